// Decodes a list of photographs into thumbnails on worker threads while the window runs, and
// hands each finished one to the window's thread once. No OpenGL here.
#pragma once

#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "app/image_thumbnail.h"

// The longest side of a photograph's thumbnail, in pixels.
constexpr int THUMBNAIL_SIDE = 256;

class ThumbnailLoader {
  public:
    ThumbnailLoader() = default;
    ThumbnailLoader(const ThumbnailLoader&) = delete;
    ThumbnailLoader& operator=(const ThumbnailLoader&) = delete;
    // Stops the workers after the picture each is decoding and waits for them.
    ~ThumbnailLoader();

    // Starts decoding every path (an empty one is skipped as failed) on up to threadCount
    // threads. Called once.
    void start(const std::vector<std::string>& paths, int threadCount);

    int total() const { return static_cast<int>(slots.size()); }
    // Pictures decoded or failed so far.
    int finished() const { return finishedCount.load(std::memory_order_acquire); }

    // Calls deliver(index, image) for each picture decoded since the last call, on the calling
    // thread, and frees its pixels after; failed ones are passed over. Allocates nothing.
    template <typename Deliver>
    void takeDecoded(Deliver&& deliver) {
        for (std::size_t i = 0; i < slots.size(); ++i) {
            Slot& slot = *slots[i];
            if (slot.state.load(std::memory_order_acquire) != DECODED) {
                continue;
            }
            deliver(static_cast<int>(i), slot.image);
            slot.image = RgbImage();
            slot.state.store(DELIVERED, std::memory_order_relaxed);
        }
    }

    // The reason a picture failed, empty while it has not.
    std::string failure(int index) const;

  private:
    enum State : int { WAITING, DECODED, FAILED, DELIVERED };
    struct Slot {
        std::string path;
        RgbImage image;
        std::string error;
        std::atomic<int> state{WAITING};
    };

    void work();

    std::vector<std::unique_ptr<Slot>> slots;
    std::vector<std::thread> workers;
    std::atomic<std::size_t> nextSlot{0};
    std::atomic<int> finishedCount{0};
    std::atomic<bool> stopping{false};
};
