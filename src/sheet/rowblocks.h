// The lines of a large text file made from the sheet's rows in blocks, on as
// many threads as pay, and handed on in order as they are made.
#pragma once

#include <algorithm>
#include <cmath>
#include <functional>
#include <future>
#include <string>
#include <string_view>
#include <system_error>
#include <utility>
#include <vector>

#include "numlib/hugepages.h"
#include "numlib/parallel.h"
#include "platform/threadstart.h"

class Trowblocks {
  public:
    // Rows first .. last - 1, each about `cellsperrow` cells to write. A
    // block holds at most about blockcells cells (a megabyte or so of
    // text), also on one thread, so that a text of any size is made and
    // handed on a block at a time rather than as one string as large as the
    // file; with several threads there are at least 16 blocks per thread.
    static constexpr double blockcells = 131072.0;
    Trowblocks(int first, int last, int cellsperrow)
        : first_(first), rows_(std::max(last - first, 0)),
          threads_(threadsfor(static_cast<double>(rows_) * std::max(cellsperrow, 1), 1.0e5)),
          count_(std::min(rows_, std::max(threads_ == 1 ? 1 : 16 * threads_,
                                          static_cast<int>(std::min(
                                              std::ceil(static_cast<double>(rows_) * std::max(cellsperrow, 1) /
                                                        blockcells),
                                              static_cast<double>(rows_)))))) {}

    // The first row of block k (0-based); block count() starts at `last`.
    int firstrow(int k) const {
        return first_ + static_cast<int>(static_cast<long long>(rows_) * k / std::max(count_, 1));
    }

    // `makerow(out, r)` appends the line of row r to `out`. The blocks are
    // made a wave at a time, a thread each, and while one wave is made the
    // one before goes to `sink` on a thread of its own (on one thread, each
    // block as soon as it is made). The two waves' buffers take turns and
    // keep their memory, so a text of any size costs two waves' worth. False as soon as the sink refuses a block. An
    // exception of makerow or of the sink is thrown here once no thread is
    // left working for this call.
    template <class Makerow> bool write(Makerow makerow, const std::function<bool(std::string_view)> &sink) const {
        if (rows_ == 0)
            return true;
        std::vector<std::string> buffers[2] = {std::vector<std::string>(static_cast<std::size_t>(threads_)),
                                               std::vector<std::string>(static_cast<std::size_t>(threads_))};
        const auto hand = [&sink](std::vector<std::string> &wave, int count) {
            for (int w = 0; w < count; ++w) {
                std::string &b = wave[static_cast<std::size_t>(w)];
                if (!sink(b))
                    return false;
                b.clear();
            }
            return true;
        };
        std::future<bool> handing;
        bool ok = true;
        // One team of threads for every wave: a file of 16 waves would
        // otherwise start a hundred threads.
        Tthreadteam team(threads_);
        for (int k0 = 0, turn = 0; k0 < count_ && ok; k0 += threads_, turn ^= 1) {
            const int wave = std::min(threads_, count_ - k0);
            std::vector<std::string> &blocks = buffers[turn];
            auto makeblock = [&](int32_t w) {
                // Made in a string of the thread's own and put back at the
                // end: the buffers' strings lie side by side, and threads
                // appending to neighbours would fight over the cache line
                // that holds both.
                std::string b = std::move(blocks[static_cast<std::size_t>(w - 1)]);
                const int from = firstrow(k0 + w - 1), to = firstrow(k0 + w);
                for (int r = from; r < to; ++r) {
                    makerow(b, r);
                    // The first line tells what the others will take, near enough.
                    if (r == from && to - from > 1 && b.capacity() < b.size() * static_cast<std::size_t>(to - from))
                        b.reserve(b.size() * static_cast<std::size_t>(to - from) * 9 / 8 + 64);
                }
                blocks[static_cast<std::size_t>(w - 1)] = std::move(b);
            };
            team.run(wave, makeblock);
            if (handing.valid())
                ok = handing.get();
            if (!ok)
                break;
            if (threads_ == 1) {
                ok = hand(blocks, wave);
            } else {
                // With no thread to be had for the sink, this one hands the
                // wave on itself before it makes the next.
                try {
                    handing = startasync(hand, std::ref(blocks), wave);
                } catch (const std::system_error &) {
                    ok = hand(blocks, wave);
                }
            }
        }
        if (handing.valid())
            ok = handing.get() && ok;
        return ok;
    }

    // The lines joined after `out`. The first block tells what the whole will
    // take, near enough, so the text is laid out once: room that is never
    // written costs no memory.
    template <class Makerow> void appendto(std::string &out, Makerow makerow) const {
        const int firstrows = firstrow(1) - first_;
        bool sized = false;
        write(makerow, [&](std::string_view block) {
            out += block;
            if (!sized && firstrows > 0) {
                sized = true;
                out.reserve(out.size() + block.size() / static_cast<std::size_t>(firstrows) *
                                             static_cast<std::size_t>(rows_ - firstrows) * 5 / 4 +
                            4096);
                hugepageadvice(out.data(), out.capacity());
            }
            return true;
        });
    }

  private:
    int first_, rows_, threads_, count_;
};
