/*
 * Each coin starts its own 0.4 second timer as it awakes, then destroys its whole object.
 */
#include "wallet/DestoryCurency.h"

#include "platform/engine/World.h"

namespace wallet {

void DestoryCurency::Awake() {
    StartCoroutine(DestroyLater());
}

platform::Routine DestoryCurency::DestroyLater() {
    co_await platform::WaitForSeconds(kLifeSeconds);
    world().Destroy(gameObject());
}

}  // namespace wallet
