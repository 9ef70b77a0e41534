#include "server/http/TokenBuckets.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

#include <fmt/format.h>

namespace server {

TokenBuckets::TokenBuckets(Rate rate, size_t maximumKeys)
    : rate_(rate), maximumPerShard_(std::max<size_t>(1, maximumKeys / kShards)) {
    rate_.burst = std::max(1.0, rate_.burst);
}

TokenBuckets::Clock::duration TokenBuckets::Take(std::string_view key, Clock::time_point now) {
    if (Unlimited()) {
        return Clock::duration::zero();
    }
    const size_t hash = std::hash<std::string_view>{}(key);
    // A key may be anything a caller sent; a long one is kept as its start and its hash.
    std::string kept(key.substr(0, kKeptKeyBytes));
    if (key.size() > kKeptKeyBytes) {
        kept += fmt::format("…{:016x}", hash);
    }
    Shard& shard = shards_[hash % kShards];
    std::lock_guard lock(shard.mutex);
    auto found = shard.buckets.find(kept);
    if (found == shard.buckets.end()) {
        if (shard.buckets.size() >= maximumPerShard_) {
            Trim(shard, now);
        }
        found = shard.buckets.emplace(std::move(kept), Bucket{rate_.burst, now}).first;
    }
    Bucket& bucket = found->second;
    if (now > bucket.updated) {
        const double elapsed = std::chrono::duration<double>(now - bucket.updated).count();
        bucket.tokens = std::min(rate_.burst, bucket.tokens + elapsed * rate_.perSecond);
        bucket.updated = now;
    }
    if (bucket.tokens >= 1) {
        bucket.tokens -= 1;
        return Clock::duration::zero();
    }
    const double wait = (1 - bucket.tokens) / rate_.perSecond;
    return std::max<Clock::duration>(
        std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(wait)), Clock::duration(1));
}

void TokenBuckets::Trim(Shard& shard, Clock::time_point now) const {
    std::erase_if(shard.buckets, [&](const auto& entry) {
        const double elapsed = std::chrono::duration<double>(now - entry.second.updated).count();
        return entry.second.tokens + elapsed * rate_.perSecond >= rate_.burst;
    });
    if (shard.buckets.size() < maximumPerShard_) {
        return;
    }
    // Still over: forget the half holding the most tokens. They start again full, which is lenient
    // to them, but the callers being throttled (the ones with the fewest) stay throttled.
    std::vector<std::pair<double, const std::string*>> held;
    held.reserve(shard.buckets.size());
    for (const auto& [key, bucket] : shard.buckets) {
        const double elapsed = std::chrono::duration<double>(now - bucket.updated).count();
        held.emplace_back(bucket.tokens + elapsed * rate_.perSecond, &key);
    }
    auto middle = held.begin() + static_cast<std::ptrdiff_t>(held.size() / 2);
    std::nth_element(held.begin(), middle, held.end(),
                     [](const auto& left, const auto& right) { return left.first > right.first; });
    std::vector<std::string> forgotten;
    forgotten.reserve(held.size() / 2);
    for (auto entry = held.begin(); entry != middle; ++entry) {
        forgotten.push_back(*entry->second);
    }
    for (const auto& key : forgotten) {
        shard.buckets.erase(key);
    }
}

size_t TokenBuckets::Keys() const {
    size_t keys = 0;
    for (const auto& shard : shards_) {
        std::lock_guard lock(shard.mutex);
        keys += shard.buckets.size();
    }
    return keys;
}

}  // namespace server
