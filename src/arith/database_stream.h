// The text of a new database made a piece at a time, for writing it out while it is sieved, and
// the sieving of a long range in chunks on every core, handed on in order.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <limits>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace orvanta {

// Hands the text of the new database from 0 to `bound` (every prime up to it, each followed by
// CR LF: the text a build and save give) to `put` in order, a piece at a time from a few reused
// buffers. A long range is sieved in chunks on a few of the cores the process may use while `put`
// takes the chunks in order, and only a few chunks more than there are threads are held at once.
// An exception from `put` stops the sieving and passes on.
void streamNewDatabase(std::int32_t bound, const std::function<void(std::string_view)>& put);

// Appends each of `numbers` in decimal followed by CR LF to `text`: the lines of a database.
void appendDatabaseLines(std::string& text, std::span<const std::uint32_t> numbers);

// The numbers from `first` to `last`, both included, cut into chunks of `chunkNumbers` numbers
// (the last perhaps shorter; 0 is taken as 1). Each chunk is made into a product by `make(slot,
// from, to)` on one of the cores the process may use (on at most `mostHelpers` threads besides
// the calling one), in any order, and the products are handed to `take(slot)` in the order of the
// chunks on the calling thread, which makes chunks itself while the next one is not ready. The
// products live in the caller's `slots` first places, told once by `prepare(slots)` before
// anything is made: only that many chunks are made and not yet taken at once, so a slow `take`
// bounds what is held, and a slot is reused a few chunks later. What `make` or `take` throws
// stops the work and passes on once every thread has ended.
struct ChunkWork {
    std::function<void(std::size_t slots)> prepare;
    std::function<void(std::size_t slot, std::uint64_t from, std::uint64_t to)> make;
    std::function<void(std::size_t slot)> take;
    std::size_t mostHelpers = std::numeric_limits<std::size_t>::max();
};
void makeChunksInOrder(std::uint64_t first, std::uint64_t last, std::uint64_t chunkNumbers,
                       const ChunkWork& work);

// The same, each chunk's product of type Product in a slot of its own.
template <class Product, class Make, class Take>
void makeChunksInOrder(std::uint64_t first, std::uint64_t last, std::uint64_t chunkNumbers,
                       Make make, Take take,
                       std::size_t mostHelpers = std::numeric_limits<std::size_t>::max()) {
    std::vector<Product> slots;
    makeChunksInOrder(first, last, chunkNumbers,
                      {[&slots](std::size_t count) { slots.resize(count); },
                       [&slots, &make](std::size_t slot, std::uint64_t from, std::uint64_t to) {
                           make(slots[slot], from, to);
                       },
                       [&slots, &take](std::size_t slot) { take(slots[slot]); }, mostHelpers});
}

}  // namespace orvanta
