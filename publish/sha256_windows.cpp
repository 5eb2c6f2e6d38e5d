/*
 * Hashes through a BCrypt provider and a hash object made from it; one success flag, once false,
 * stops further hashing and makes finish return an empty vector.
 */
#include <windows.h>
// After windows.h, which it needs.
#include <bcrypt.h>

#include "publish/sha256.h"

namespace lom {

struct Sha256::State {
    BCRYPT_ALG_HANDLE alg = nullptr;
    BCRYPT_HASH_HANDLE hash = nullptr;
    bool ok = false;
};

Sha256::Sha256() : state_(std::make_unique<State>()) {
    state_->ok =
        BCryptOpenAlgorithmProvider(&state_->alg, BCRYPT_SHA256_ALGORITHM, nullptr, 0) == 0 &&
        BCryptCreateHash(state_->alg, &state_->hash, nullptr, 0, nullptr, 0, 0) == 0;
}

// The hash goes before the provider it was made from. Either handle may still be null when the
// constructor stopped early.
Sha256::~Sha256() {
    if (state_->hash != nullptr) BCryptDestroyHash(state_->hash);
    if (state_->alg != nullptr) BCryptCloseAlgorithmProvider(state_->alg, 0);
}

void Sha256::update(const unsigned char* p, std::size_t n) {
    state_->ok = state_->ok &&
                 BCryptHashData(state_->hash, const_cast<PUCHAR>(p), static_cast<ULONG>(n), 0) == 0;
}

std::vector<unsigned char> Sha256::finish() {
    // BCryptFinishHash wants a buffer of exactly the digest's length.
    std::vector<unsigned char> md(32);
    if (!state_->ok ||
        BCryptFinishHash(state_->hash, md.data(), static_cast<ULONG>(md.size()), 0) != 0) {
        return {};
    }
    return md;
}

}  // namespace lom
