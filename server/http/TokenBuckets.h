#pragma once

#include <array>
#include <chrono>
#include <cstddef>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>

namespace server {

// A token bucket per key (a caller's identity, a client address): each call takes one token, the
// bucket refills at `perSecond` up to `burst`, and a call finding it empty is refused with the time
// until the next token. Safe from any number of threads. The keys kept are bounded: past the bound,
// buckets that have refilled whole are forgotten (they hold nothing a new bucket would not), and
// should that not be enough the oldest are, so a caller inventing keys costs memory only up to it.
class TokenBuckets {
  public:
    using Clock = std::chrono::steady_clock;

    struct Rate {
        // 0 takes no limit at all.
        double perSecond = 0;
        double burst = 1;
    };

    explicit TokenBuckets(Rate rate, size_t maximumKeys = 200000);

    // Zero when the call may go (its token is taken), else how long until a token is there.
    Clock::duration Take(std::string_view key, Clock::time_point now);

    bool Unlimited() const { return rate_.perSecond <= 0; }
    // The keys held now, for tests.
    size_t Keys() const;

  private:
    struct Bucket {
        double tokens = 0;
        Clock::time_point updated;
    };
    struct Shard {
        mutable std::mutex mutex;
        std::unordered_map<std::string, Bucket> buckets;
    };
    static constexpr size_t kShards = 16;
    static constexpr size_t kKeptKeyBytes = 64;

    void Trim(Shard& shard, Clock::time_point now) const;

    Rate rate_;
    size_t maximumPerShard_;
    std::array<Shard, kShards> shards_;
};

}  // namespace server
