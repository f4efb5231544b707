// The block reader's pipeline of rounds: the text is read a round of blocks at a time, and while
// one round is merged on the calling thread, the next ones are read and parsed on a thread of
// their own.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <exception>
#include <mutex>
#include <string_view>
#include <system_error>
#include <thread>
#include <vector>

#include "camview/model/obj_block.h"

namespace camview::detail {

namespace obj {

// The text of one round, about a block for each thread, cut into blocks.
struct Round {
    TextBuffer buffer;  // the round's text when it is read from a stream
    std::string_view text;
    std::size_t bytes = 0;  // the round's share of the text, for progress reports
    std::vector<Block> blocks;
    std::size_t blockCount = 0;
};

class RoundPipeline {
  public:
    // Rooms for the round being merged and those parsed ahead of it.
    static constexpr std::size_t ROUND_SLOTS = 3;

    explicit RoundPipeline(std::size_t blocksPerRound) {
        for (Round& round : rounds) {
            round.blocks.resize(blocksPerRound);
        }
    }

    // Runs every round through nextText(round), which reads the next round's text and is false
    // at its end, parse(round) and merge(round), which is false when the read must stop. When
    // ahead() holds once the first round is parsed, the rounds after it are read and parsed on a
    // thread of their own while the ones before are merged; else the next round is read only
    // after this one is merged, into the same room. The first round's first block starts the
    // text.
    template <typename Ahead, typename NextText, typename Parse, typename Merge>
    bool run(Ahead ahead, NextText nextText, Parse parse, Merge merge) {
        Round& first = rounds[0];
        if (!nextText(first)) {
            return true;
        }
        first.blocks[0].source.startsText = true;
        parse(first);
        if (ahead()) {
            const Outcome outcome = mergeWhileParsing(nextText, parse, merge);
            if (outcome != Outcome::NO_THREAD) {
                return outcome == Outcome::MERGED;
            }
        }
        return mergeOneByOne(nextText, parse, merge);
    }

    // Gives back the rooms of every round, once the last one is merged.
    void release() {
        for (Round& round : rounds) {
            std::vector<Block>(round.blocks.size()).swap(round.blocks);
            round.buffer = TextBuffer();
        }
    }

  private:
    enum class Outcome { MERGED, STOPPED, NO_THREAD };

    // The parsed first round is merged, then each next one read, parsed and merged in its room.
    template <typename NextText, typename Parse, typename Merge>
    bool mergeOneByOne(NextText& nextText, Parse& parse, Merge& merge) {
        Round& round = rounds[0];
        for (;;) {
            if (!merge(round)) {
                return false;
            }
            if (!nextText(round)) {
                return true;
            }
            parse(round);
        }
    }

    // The parsed first round is merged on the calling thread while a thread of its own reads
    // and parses the next ones, up to ROUND_SLOTS - 1 ahead: neither waits for the other's
    // round of the moment unless it is that far ahead. NO_THREAD, with nothing merged, when the
    // system gives no thread.
    template <typename NextText, typename Parse, typename Merge>
    Outcome mergeWhileParsing(NextText& nextText, Parse& parse, Merge& merge) {
        Signals signals;
        std::size_t parsedCount = 1;
        std::size_t mergedCount = 0;
        const auto parseAhead = [&] {
            for (std::size_t r = 1;; ++r) {
                {
                    std::unique_lock<std::mutex> lock(signals.mutex);
                    signals.changed.wait(lock, [&] {
                        return signals.mergeStopped || r - mergedCount < ROUND_SLOTS;
                    });
                    if (signals.mergeStopped) {
                        return;
                    }
                }
                Round& round = rounds[r % ROUND_SLOTS];
                const bool more = nextText(round);
                if (more) {
                    parse(round);
                }
                {
                    const std::lock_guard<std::mutex> lock(signals.mutex);
                    parsedCount += more ? 1 : 0;
                    signals.parseEnded = !more;
                }
                signals.changed.notify_all();
                if (!more) {
                    return;
                }
            }
        };
        std::thread parser;
        try {
            parser = std::thread([&] { parseKeepingFailure(parseAhead, signals); });
        } catch (const std::system_error&) {
            return Outcome::NO_THREAD;
        }
        ParsingStop stop(signals, parser);
        bool merged = true;
        for (std::size_t r = 0; merged; ++r) {
            {
                std::unique_lock<std::mutex> lock(signals.mutex);
                signals.changed.wait(lock, [&] { return parsedCount > r || signals.parseEnded; });
                if (parsedCount <= r) {
                    break;
                }
            }
            merged = merge(rounds[r % ROUND_SLOTS]);
            {
                const std::lock_guard<std::mutex> lock(signals.mutex);
                mergedCount = r + 1;
                signals.mergeStopped = !merged;
            }
            signals.changed.notify_all();
        }
        stop.now();
        if (signals.parseFailure) {
            std::rethrow_exception(signals.parseFailure);
        }
        return merged ? Outcome::MERGED : Outcome::STOPPED;
    }

    // The state that the merging thread and the thread that parses ahead of it share.
    struct Signals {
        std::mutex mutex;
        std::condition_variable changed;
        bool parseEnded = false;
        bool mergeStopped = false;
        std::exception_ptr parseFailure;  // what the parsing thread threw (out of memory, say)
    };

    // Runs the parsing thread's work; an exception ends the parsing as the end of the text
    // would, and is kept for the merging thread to throw.
    template <typename Work>
    static void parseKeepingFailure(const Work& work, Signals& signals) {
        try {
            work();
        } catch (...) {
            const std::lock_guard<std::mutex> lock(signals.mutex);
            signals.parseFailure = std::current_exception();
            signals.parseEnded = true;
        }
        signals.changed.notify_all();
    }

    // Tells the parsing thread to stop at its next round (it may have ended already) and waits
    // for it, however the merge ends, an exception included: the thread uses the merge's state.
    class ParsingStop {
      public:
        ParsingStop(Signals& pipeline, std::thread& thread) : signals(pipeline), parser(thread) {}
        ParsingStop(const ParsingStop&) = delete;
        ParsingStop& operator=(const ParsingStop&) = delete;
        ~ParsingStop() { now(); }

        void now() {
            if (!parser.joinable()) {
                return;
            }
            {
                const std::lock_guard<std::mutex> lock(signals.mutex);
                signals.mergeStopped = true;
            }
            signals.changed.notify_all();
            parser.join();
        }

      private:
        Signals& signals;
        std::thread& parser;
    };

    Round rounds[ROUND_SLOTS];
};

}  // namespace obj

}  // namespace camview::detail
