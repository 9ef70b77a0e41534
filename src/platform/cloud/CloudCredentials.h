#pragma once

#include <chrono>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace platform {
class PreferenceStore;
}

namespace platform::cloud {

// Temporary keys that the identity pool hands out for an identity; a request signer uses them.
struct CloudAccessKeys {
    std::string accessKeyId;
    std::string secretKey;
    std::string sessionToken;
    // After this the service refuses them.
    std::chrono::system_clock::time_point expiration{};
};

// The identity-pool credentials the game's backend calls are made under: the pool and region, the
// sign-in tokens per provider ("graph.facebook.com"), and the identity the pool gave this device.
// The identity is cached in memory and, when a store is given, in the preference store so that it
// outlives the run. The temporary keys exchanged for the identity are held here too.
class CloudCredentials {
  public:
    CloudCredentials(std::string identityPoolId, std::string region,
                     PreferenceStore* identityStore = nullptr);

    const std::string& IdentityPoolId() const { return identityPoolId_; }
    const std::string& Region() const { return region_; }

    // Sign-in tokens by provider name.
    const std::map<std::string, std::string, std::less<>>& Logins() const { return logins_; }
    bool HasLogin(std::string_view provider) const;
    void AddLogin(std::string provider, std::string token);
    void RemoveLogin(std::string_view provider);

    // The identity id of this device, from memory or the store; none before the pool gave one.
    std::optional<std::string> IdentityId() const;
    void SetIdentityId(std::string identityId);

    const std::optional<CloudAccessKeys>& AccessKeys() const { return accessKeys_; }
    void SetAccessKeys(CloudAccessKeys keys) { accessKeys_ = std::move(keys); }

    // Drops the temporary keys, so the next signed call fetches fresh ones.
    void Clear();
    // Forgets the identity id, in memory and in the store.
    void ClearIdentityCache();

    // The key under which the identity id of a pool is stored.
    static std::string IdentityStoreKey(std::string_view identityPoolId);

  private:
    std::string identityPoolId_;
    std::string region_;
    PreferenceStore* identityStore_;
    std::map<std::string, std::string, std::less<>> logins_;
    std::optional<std::string> identityId_;
    std::optional<CloudAccessKeys> accessKeys_;
};

}  // namespace platform::cloud
