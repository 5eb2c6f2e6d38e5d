/*
 * Feeds bytes to an OpenSSL EVP context and carries one success flag from the constructor through
 * update to finish, so that a failure at an earlier step gives an empty digest.
 */
#include <openssl/evp.h>

#include "publish/sha256.h"

namespace lom {

struct Sha256::State {
    EVP_MD_CTX* ctx = nullptr;
    bool ok = false;
};

Sha256::Sha256() : state_(std::make_unique<State>()) {
    state_->ctx = EVP_MD_CTX_new();
    state_->ok =
        state_->ctx != nullptr && EVP_DigestInit_ex(state_->ctx, EVP_sha256(), nullptr) == 1;
}

// EVP_MD_CTX_free accepts null, so a failed allocation needs no check.
Sha256::~Sha256() { EVP_MD_CTX_free(state_->ctx); }

void Sha256::update(const unsigned char* p, std::size_t n) {
    state_->ok = state_->ok && EVP_DigestUpdate(state_->ctx, p, n) == 1;
}

std::vector<unsigned char> Sha256::finish() {
    unsigned char md[EVP_MAX_MD_SIZE];
    unsigned int len = 0;
    if (!state_->ok || EVP_DigestFinal_ex(state_->ctx, md, &len) != 1) return {};
    return {md, md + len};
}

}  // namespace lom
