/*
 * Keeps sign-in tokens, an identity id and temporary keys side by side. The id is looked up in
 * memory first and then in the optional store, under a key derived from the pool id. Changing the
 * logins leaves the id and keys untouched, while forgetting the id drops the keys as well.
 */
#include "platform/cloud/CloudCredentials.h"

#include <utility>

#include "platform/storage/PreferenceStore.h"

namespace platform::cloud {

CloudCredentials::CloudCredentials(std::string identityPoolId, std::string region,
                                   PreferenceStore* identityStore)
    : identityPoolId_(std::move(identityPoolId)), region_(std::move(region)), identityStore_(identityStore) {}

bool CloudCredentials::HasLogin(std::string_view provider) const {
    return logins_.find(provider) != logins_.end();
}

void CloudCredentials::AddLogin(std::string provider, std::string token) {
    logins_.insert_or_assign(std::move(provider), std::move(token));
}

void CloudCredentials::RemoveLogin(std::string_view provider) {
    if (auto found = logins_.find(provider); found != logins_.end()) {
        logins_.erase(found);
    }
}

std::optional<std::string> CloudCredentials::IdentityId() const {
    if (identityId_) {
        return identityId_;
    }
    if (identityStore_) {
        const std::string key = IdentityStoreKey(identityPoolId_);
        // A stored id is not copied into identityId_, so until SetIdentityId runs, each call reads
        // the store again.
        if (identityStore_->HasKey(key)) {
            return identityStore_->GetString(key);
        }
    }
    return std::nullopt;
}

void CloudCredentials::SetIdentityId(std::string identityId) {
    // The store is written first because the move below empties the argument.
    if (identityStore_) {
        identityStore_->SetString(IdentityStoreKey(identityPoolId_), identityId);
    }
    identityId_ = std::move(identityId);
}

void CloudCredentials::Clear() {
    accessKeys_.reset();
}

void CloudCredentials::ClearIdentityCache() {
    identityId_.reset();
    // These keys were exchanged for the identity being forgotten, so they go with it; the logins
    // stay.
    accessKeys_.reset();
    if (identityStore_) {
        identityStore_->DeleteKey(IdentityStoreKey(identityPoolId_));
    }
}

std::string CloudCredentials::IdentityStoreKey(std::string_view identityPoolId) {
    return "CloudIdentity." + std::string(identityPoolId);
}

}  // namespace platform::cloud
