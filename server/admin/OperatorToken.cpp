#include "server/admin/OperatorToken.h"

#include <openssl/crypto.h>

#include "server/http/TokenCrypto.h"

namespace server {

platform::Result<OperatorToken::Ensured> OperatorToken::Ensure() const {
    auto ensured = file_.Ensure();
    if (!ensured) {
        return ensured.error();
    }
    return Ensured{std::move(ensured->secret), ensured->made};
}

platform::Result<std::string> OperatorToken::Rotate() const {
    return file_.Rotate();
}

bool OperatorToken::Matches(std::string_view offered) const {
    const auto stored = file_.Read();
    if (!stored || stored->empty()) {
        return false;
    }
    // Digests of equal length, so that neither the length nor the first difference shows in the time.
    const auto a = Sha256(*stored);
    const auto b = Sha256(offered);
    return CRYPTO_memcmp(a.data(), b.data(), a.size()) == 0;
}

}  // namespace server
