// The thumbnail workers: each takes the next undecoded photograph until none is left.
#include "app/thumbnail_loader.h"

#include <algorithm>

ThumbnailLoader::~ThumbnailLoader() {
    stopping.store(true);
    for (std::thread& worker : workers) {
        worker.join();
    }
}

void ThumbnailLoader::start(const std::vector<std::string>& paths, int threadCount) {
    slots.reserve(paths.size());
    for (const std::string& path : paths) {
        slots.push_back(std::make_unique<Slot>());
        slots.back()->path = path;
    }
    const int count = std::min(std::max(threadCount, 1), static_cast<int>(paths.size()));
    for (int i = 0; i < count; ++i) {
        workers.emplace_back(&ThumbnailLoader::work, this);
    }
}

void ThumbnailLoader::work() {
    for (;;) {
        const std::size_t index = nextSlot.fetch_add(1);
        if (index >= slots.size() || stopping.load()) {
            return;
        }
        Slot& slot = *slots[index];
        const bool decoded = !slot.path.empty() &&
                             readImageThumbnail(slot.path, THUMBNAIL_SIDE, slot.image, slot.error);
        slot.state.store(decoded ? DECODED : FAILED, std::memory_order_release);
        finishedCount.fetch_add(1, std::memory_order_acq_rel);
    }
}

std::string ThumbnailLoader::failure(int index) const {
    const Slot& slot = *slots[static_cast<std::size_t>(index)];
    return slot.state.load(std::memory_order_acquire) == FAILED ? slot.error : std::string();
}
