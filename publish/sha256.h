// SHA-256 as the system or its crypto library computes it: on Windows BCrypt, so that the
// Windows build needs no crypto library, elsewhere OpenSSL (sha256_windows.cpp,
// sha256_openssl.cpp).
#pragma once

#include <cstddef>
#include <memory>
#include <vector>

namespace lom {

class Sha256 {
  public:
    Sha256();
    ~Sha256();
    Sha256(const Sha256&) = delete;
    Sha256& operator=(const Sha256&) = delete;

    void update(const unsigned char* p, std::size_t n);
    /// The digest; empty when the system failed.
    std::vector<unsigned char> finish();

  private:
    struct State;
    std::unique_ptr<State> state_;
};

}  // namespace lom
