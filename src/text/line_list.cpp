#include "text/line_list.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <stdexcept>
#include <string>
#include <thread>
#include <utility>

#if defined(__linux__)
#include <sys/mman.h>
#endif
#include "text/error.h"
#include "text/line_ends.h"
#include "text/number_text.h"
#include "text/together.h"

namespace orvanta {

namespace {

constexpr std::string_view kLineEnd = "\r\n";

// Lists are built on more than one thread at once.
std::uint64_t nextVersion() {
    // The first version given is 1, which leaves 0 for the empty text. No number is given twice,
    // so lists with equal versions hold equal text; takeText relies on this.
    static std::atomic<std::uint64_t> last{0};
    return ++last;
}

bool hasLineEnd(std::string_view text) {
    return text.find(kLineEnd) != std::string_view::npos;
}

// Whether `part` points into `text`, so that growing or freeing `text` would leave it dangling.
bool within(std::string_view part, std::string_view text) {
    const std::less_equal<const char*> notAfter;
    return !part.empty() && notAfter(text.data(), part.data()) &&
           notAfter(part.data(), text.data() + text.size());
}

// Turns every lone CR or LF into CR LF where it stands, working from the end.
void expandLoneLineEnds(std::string& text, std::size_t lone) {
    // `lone` must be the exact count from countLineEnds. The writing place then stays at or after
    // the reading place, so nothing unread is overwritten, and both reach 0 together. For "a\nb"
    // with lone 1 the size goes from 3 to 4: b moves to 3, CR LF fills 1 and 2, and a stays at 0.
    std::size_t read = text.size();
    text.resize(text.size() + lone);
    std::size_t write = text.size();
    char* bytes = text.data();
    while (read > 0) {
        const char c = bytes[--read];
        if (c == '\n' || c == '\r') {
            // A pair is read as one line end and written back as one; without this step its CR
            // would be expanded a second time.
            if (c == '\n' && read > 0 && bytes[read - 1] == '\r') {
                --read;
            }
            bytes[--write] = '\n';
            bytes[--write] = '\r';
        } else {
            bytes[--write] = c;
        }
    }
}

// Room for `capacity` characters, or line starts, in a new block that is advised before the old
// content is copied in, so the copy itself already fills large pages.
void growTo(std::string& text, std::size_t capacity) {
    // Room that is already there is kept, so views into the text survive such a call. When the
    // block is replaced they dangle, and until the swap both blocks take memory.
    if (capacity <= text.capacity()) {
        return;
    }
    std::string fresh;
    fresh.reserve(capacity);
    preferLargePages(fresh.data(), fresh.capacity());
    fresh.append(text);
    text.swap(fresh);
}

void growTo(std::vector<std::uint32_t>& starts, std::size_t capacity) {
    if (capacity <= starts.capacity()) {
        return;
    }
    std::vector<std::uint32_t> fresh;
    fresh.reserve(capacity);
    // The advice is given in bytes, hence the factor for the size of one start.
    preferLargePages(fresh.data(), fresh.capacity() * sizeof(std::uint32_t));
    fresh.insert(fresh.end(), starts.begin(), starts.end());
    starts.swap(fresh);
}

// The start of every line of a text whose line ends are all CR LF.
std::vector<std::uint32_t> lineStarts(std::string_view text, std::size_t lineEnds) {
    const std::size_t size = text.size();
    std::vector<std::uint32_t> starts;
    if (size == 0) {
        return starts;
    }
    // One start at 0 and one after every line end; the last of them may begin no line.
    starts.reserve(lineEnds + 1);
    preferLargePages(starts.data(), starts.capacity() * sizeof(std::uint32_t));
    starts.push_back(0);
    findLineFeeds(text, starts);
    if (starts.back() == size) {
        starts.pop_back();
    }
    return starts;
}

#if defined(ORVANTA_CHECK_INVARIANTS)
constexpr bool kCheckEveryChange = true;
#else
constexpr bool kCheckEveryChange = false;
#endif

// Up to this size the check reads every line of the list, beyond it only the pieces' ends.
constexpr std::size_t kFullCheckBytes = 4096;

// Adds the start of every line of `text` from `position` on; lines are what CR LF pairs end, and
// a start at the very end of the text begins no line.
void indexLines(std::string_view text, std::size_t position, std::vector<std::uint32_t>& starts) {
    // Starts are counted from the beginning of `text`, not from `position`. "a\r\nb" from 0 adds 0
    // and 3; "a\r\n" adds only 0. A lone CR or LF stays inside its line.
    while (position < text.size()) {
        starts.push_back(static_cast<std::uint32_t>(position));
        const std::size_t end = text.find(kLineEnd, position);
        if (end == std::string_view::npos) {
            break;
        }
        position = end + kLineEnd.size();
    }
}

bool endsWithCrLf(std::string_view text) {
    return text.size() >= kLineEnd.size() && text.substr(text.size() - kLineEnd.size()) == kLineEnd;
}

}  // namespace

std::atomic<std::size_t> LineList::defaultSmallBlock_{std::size_t{1} << 16};

std::size_t LineList::setSmallBlock(std::size_t bytes) {
    return defaultSmallBlock_.exchange(bytes, std::memory_order_relaxed);
}

// --- reading -----------------------------------------------------------------------------------

std::size_t LineList::beginOf(const Piece& piece) {
    const Block& block = *piece.block;
    return piece.first < block.starts.size() ? block.starts[piece.first] : block.bytes().size();
}

std::size_t LineList::endOf(const Piece& piece) {
    const Block& block = *piece.block;
    const std::size_t next = piece.first + piece.lines;
    return next < block.starts.size() ? block.starts[next] : block.bytes().size();
}

bool LineList::ownsAlone(const Piece& piece) {
    return piece.block.use_count() == 1 && !piece.block->keeper;
}

std::string_view LineList::viewOf(const Piece& piece) {
    const std::size_t begin = beginOf(piece);
    return piece.block->bytes().substr(begin, endOf(piece) - begin);
}

LineList::Place LineList::placeOf(std::size_t line) const {
    const std::vector<std::size_t>& before = text_.lineBefore;
    std::size_t p = 0;
    if (text_.pieces.size() > 1) {
        p = static_cast<std::size_t>(std::upper_bound(before.begin() + 1, before.end(), line) -
                                     before.begin()) -
            1;
    }
    return {p, text_.pieces[p].first + (line - before[p])};
}

// There must be at least one piece. With sums 0, 10, 25, offset 10 belongs to piece 1, and offset
// 25, the end of the text, is also given to piece 1 by the minimum.
std::size_t LineList::pieceAtOffset(std::size_t offset) const {
    const std::vector<std::size_t>& before = text_.byteBefore;
    const auto p = static_cast<std::size_t>(
        std::upper_bound(before.begin() + 1, before.end(), offset) - before.begin());
    return std::min(p, text_.pieces.size()) - 1;
}

std::string_view LineList::blockLine(const Piece& piece, std::size_t line) const {
    const Block& block = *piece.block;
    const std::size_t start = block.starts[line];
    std::size_t end = 0;
    if (line + 1 < block.starts.size()) {
        end = block.starts[line + 1] - kLineEnd.size();
    } else {
        end = block.bytes().size() - (endsWithCrLf(block.bytes()) ? kLineEnd.size() : 0);
    }
    return block.bytes().substr(start, end - start);
}

// An index outside the list gives an empty view, the same as an empty line. The view dangles once
// its block changes.
std::string_view LineList::line(int i) const {
    if (i < 0 || i >= count()) {
        return {};
    }
    const Place place = placeOf(static_cast<std::size_t>(i));
    return blockLine(text_.pieces[place.piece], place.line);
}

// A piece without lines at the end is passed over, since the text ends in the piece before it. The
// empty text has no line end.
bool LineList::endsWithLineEnd() const {
    for (auto piece = text_.pieces.rbegin(); piece != text_.pieces.rend(); ++piece) {
        if (piece->lines > 0) {
            return endsWithCrLf(viewOf(*piece));
        }
    }
    return false;
}

// The text in order as views, without copying. Pieces without lines are left out, so no part is
// empty; the comparison in holds needs that.
std::vector<std::string_view> LineList::parts() const {
    std::vector<std::string_view> parts;
    parts.reserve(text_.pieces.size());
    for (const Piece& piece : text_.pieces) {
        if (piece.lines > 0) {
            parts.push_back(viewOf(piece));
        }
    }
    return parts;
}

std::vector<std::string_view> LineList::parts(std::size_t offset, std::size_t length) const {
    offset = std::min(offset, size());
    length = std::min(length, size() - offset);
    const std::size_t end = offset + length;
    std::vector<std::string_view> runs;
    for (std::size_t p = length > 0 ? pieceAtOffset(offset) : text_.pieces.size();
         p < text_.pieces.size() && text_.byteBefore[p] < end; ++p) {
        const std::size_t from = std::max(offset, text_.byteBefore[p]) - text_.byteBefore[p];
        const std::size_t to = std::min(end, text_.byteBefore[p + 1]) - text_.byteBefore[p];
        if (from < to) {
            runs.push_back(viewOf(text_.pieces[p]).substr(from, to - from));
        }
    }
    return runs;
}

std::string LineList::text() const {
    return slice(0, size());
}

// An offset or length past the end is cut to what is there.
std::string LineList::slice(std::size_t offset, std::size_t length) const {
    offset = std::min(offset, size());
    length = std::min(length, size() - offset);
    std::string copy;
    copy.reserve(length);
    // An empty slice must not look for a piece, as an empty list may have none.
    for (std::size_t p = length > 0 ? pieceAtOffset(offset) : text_.pieces.size();
         copy.size() < length; ++p) {
        const std::string_view part = viewOf(text_.pieces[p]);
        // Only the first piece is entered in its middle. With sums 0, 5, 12 and offset 7, piece 1
        // is read from 7 - 5 = 2; after those 5 characters piece 2 is read from 7 + 5 - 12 = 0.
        const std::size_t from = offset + copy.size() - text_.byteBefore[p];
        copy.append(part.substr(from, length - copy.size()));
    }
    return copy;
}

// Gives the count of lines for the end of a text that ends with a line end: the place where a next
// line would begin.
int LineList::lineAt(std::size_t offset) const {
    if (empty()) {
        return 0;
    }
    int i = count() - 1;
    if (offset < size()) {
        const std::size_t p = pieceAtOffset(offset);
        const Piece& piece = text_.pieces[p];
        const std::vector<std::uint32_t>& starts = piece.block->starts;
        // The offset is turned into one within the block, because the starts count from there. The
        // search is kept to the piece's own lines.
        const std::size_t local = beginOf(piece) + (offset - text_.byteBefore[p]);
        const auto first = starts.begin() + piece.first;
        const auto after = std::upper_bound(first, first + piece.lines, local);
        i = static_cast<int>(text_.lineBefore[p] + static_cast<std::size_t>(after - first) - 1);
    }
    return offset <= lineStart(i) + line(i).size() ? i : i + 1;
}

// An index outside the list gives the size, so lineStart(i + 1) is where line i ends, line end
// included, for the last line too.
std::size_t LineList::lineStart(int i) const {
    if (i < 0 || i >= count()) {
        return size();
    }
    const Place place = placeOf(static_cast<std::size_t>(i));
    const Piece& piece = text_.pieces[place.piece];
    return text_.byteBefore[place.piece] + piece.block->starts[place.line] - beginOf(piece);
}

// --- changing ----------------------------------------------------------------------------------

void LineList::checkRoom(std::size_t extra) const {
    if (size() + extra > kCapacity) {
        throw Error(ErrorKind::OverCapacity);
    }
}

// Has to come before verify: a text that is not empty must not have version 0.
void LineList::changed() {
    text_.version = nextVersion();
}

// Rebuilds the sums from piece p on, trusting the entries up to p. Pieces of 3 and 2 lines give 0,
// 3, 5. Start at the earliest piece that was changed, or later lookups land in the wrong piece.
void LineList::reindexFrom(std::size_t p) {
    const std::size_t pieces = text_.pieces.size();
    text_.lineBefore.resize(pieces + 1);
    text_.byteBefore.resize(pieces + 1);
    for (; p < pieces; ++p) {
        const Piece& piece = text_.pieces[p];
        text_.lineBefore[p + 1] = text_.lineBefore[p] + piece.lines;
        text_.byteBefore[p + 1] = text_.byteBefore[p] + (endOf(piece) - beginOf(piece));
    }
}

std::vector<LineList::NotedPiece> LineList::notedPieces() const {
    std::vector<NotedPiece> noted;
    noted.reserve(text_.pieces.size());
    for (std::size_t p = 0; p < text_.pieces.size(); ++p) {
        const Piece& piece = text_.pieces[p];
        const Block& block = *piece.block;
        NotedPiece n;
        if (const std::shared_ptr<const KeptNote> kept =
                block.noted.load(std::memory_order_relaxed) ? block.note.load() : nullptr;
            kept && kept->lines == block.starts.size() && kept->bytes == block.bytes().size()) {
            n.note = kept->note;
        }
        n.first = piece.first;
        n.lines = piece.lines;
        n.blockLines = block.starts.size();
        n.line = text_.lineBefore[p];
        n.block = &block;
        noted.push_back(std::move(n));
    }
    return noted;
}

std::string_view LineList::blockLineOf(std::size_t p, std::size_t line) const {
    return blockLine(text_.pieces[p], line);
}

std::string_view LineList::blockLinesOf(std::size_t p, std::size_t from, std::size_t to) const {
    const Block& block = *text_.pieces[p].block;
    // A line past the block's last one starts where the block's text ends: a reader that has come
    // to the end of a block gets an empty text, not a look past the block's line starts.
    const auto startOf = [&block](std::size_t line) {
        return line < block.starts.size() ? block.starts[line] : block.bytes().size();
    };
    const std::size_t begin = startOf(from);
    return block.bytes().substr(begin, startOf(to) - begin);
}

void LineList::keepNote(std::size_t p, std::shared_ptr<const BlockNote> note) const {
    const Block& block = *text_.pieces[p].block;
    block.note.store(std::make_shared<const KeptNote>(
        KeptNote{std::move(note), block.starts.size(), block.bytes().size()}));
    block.noted.store(true, std::memory_order_relaxed);
}

// checkInvariants in the checked builds; nothing otherwise.
inline void LineList::verify() const {
    if constexpr (kCheckEveryChange) {
        try {
            checkInvariants();
        } catch (const std::logic_error& fault) {
            std::fprintf(stderr, "%s\n", fault.what());
            std::abort();
        }
    }
}

// --- the one change ----------------------------------------------------------------------------
//
// Where a line is replaced, and every other change of the text is made: splice. Every edit, load,
// append, undo and clear of the list prepares the lines that take the place of some of its lines,
// as new text or as pieces of blocks, and hands them to it; only splice and the steps it takes
// write the list's pieces, and the checked builds test the list's structure at its end.

void LineList::splice(std::size_t first, std::size_t end, Lines with, const Change& change) {
    std::vector<Piece>& pieces = text_.pieces;
    const std::less<const Piece*> before;
    if (!with.shared.empty() && !before(with.shared.data(), pieces.data()) &&
        before(with.shared.data(), pieces.data() + pieces.size())) {
        // Pieces of this very list: copied, since the vector they are in is about to change.
        const std::vector<Piece> own(with.shared.begin(), with.shared.end());
        with.shared = own;
        splice(first, end, std::move(with), change);
        return;
    }
    std::optional<std::size_t> written;
    if (with.goingOn) {
        // The most frequent change, the factor list's: no piece comes or goes.
        reindexFrom(goOnInLastBlock(first, end, *with.goingOn));
        finish(change);
        return;
    }
    if (with.shared.empty() && with.textAfter.empty()) {
        written = writeInPlace(first, end, with.text);
    }
    if (written) {
        reindexFrom(*written);
    } else {
        // Pieces [at, after) give way; the lines of the first before `first`, and those of the
        // last from `end` on, stay as the pieces' head and tail. A change that reaches the end of
        // the list also takes the empty piece kept there for a next line.
        std::size_t at = pieces.size();
        std::size_t after = pieces.size();
        Piece head;
        Piece tail;
        if (first >= lines()) {
            while (at > 0 && pieces[at - 1].lines == 0) {
                --at;
            }
        } else {
            const Place left = placeOf(first);
            at = left.piece;
            const Piece& leftPiece = pieces[at];
            head = {leftPiece.block, leftPiece.first,
                    static_cast<std::uint32_t>(left.line - leftPiece.first)};
            if (end < lines()) {
                const Place right = placeOf(end);
                const Piece& rightPiece = pieces[right.piece];
                after = right.piece;
                if (right.line > rightPiece.first) {
                    tail = {rightPiece.block, static_cast<std::uint32_t>(right.line),
                            static_cast<std::uint32_t>(rightPiece.first + rightPiece.lines -
                                                       right.line)};
                    ++after;
                }
            }
        }
        std::size_t stop =
            replacePieces(at, after, std::move(head), std::move(with), std::move(tail));
        // Lines that go on in their block join the piece before them again.
        for (std::size_t p = std::min(stop + 1, pieces.size());
             p-- > std::max<std::size_t>(at, 1);) {
            if (joinIfConsecutive(p) && p < stop) {
                --stop;
            }
        }
        reindexFrom(at > 0 ? at - 1 : 0);
        if (change.tidy && !pieces.empty()) {
            // The partial lines at either end are small blocks: they join their small neighbours.
            mergeSmallAround(std::min(std::max(stop, at + 1) - 1, pieces.size() - 1));
            mergeSmallAround(std::min(at, pieces.size() - 1));
        }
    }
    // A piece without lines stays only as the place of the next line of a list that ends with a
    // line end.
    if (!pieces.empty() && pieces.back().lines == 0 && !empty() && !endsWithLineEnd()) {
        pieces.pop_back();
        reindexFrom(pieces.size());
    }
    finish(change);
}

void LineList::finish(const Change& change) {
    text_.version = change.version ? *change.version : nextVersion();
    verify();
    if (change.notify) {
        notify();
    }
}

std::optional<std::size_t> LineList::writeInPlace(std::size_t first, std::size_t end,
                                                  std::string_view text) {
    std::vector<Piece>& pieces = text_.pieces;
    if (pieces.empty()) {
        return std::nullopt;
    }
    // Lines [low, high) of the block of piece p give way.
    std::size_t p = pieces.size() - 1;
    std::size_t low = pieces[p].first + pieces[p].lines;
    std::size_t high = low;
    if (first < lines()) {
        const Place left = placeOf(first);
        p = left.piece;
        low = high = left.line;
        if (end > first) {
            const Place right = placeOf(end - 1);
            if (right.piece != p) {
                return std::nullopt;
            }
            high = right.line + 1;
        }
    }
    Piece& piece = pieces[p];
    if (!ownsAlone(piece)) {
        return std::nullopt;
    }
    Block& block = *piece.block;
    const std::size_t pieceEnd = piece.first + piece.lines;
    if (pieceEnd < block.starts.size()) {
        // Lines past the piece belonged to a list that has let the block go. They go now: an edit
        // in place would leave their starts behind, and the piece's last line would run up to them.
        block.dropNote();
        block.text.resize(block.starts[pieceEnd]);
        block.starts.resize(pieceEnd);
    }
    const std::size_t size = block.text.size();
    const std::size_t localStart = low < block.starts.size() ? block.starts[low] : size;
    const std::size_t localEnd = high < block.starts.size() ? block.starts[high] : size;
    if (size > smallBlock_ && localEnd != size) {
        return std::nullopt;  // only a small block, or its end, has few bytes after to move
    }
    block.dropNote();
    const auto delta =
        static_cast<std::int64_t>(text.size()) - static_cast<std::int64_t>(localEnd - localStart);
    std::vector<std::uint32_t> later(block.starts.begin() + static_cast<std::ptrdiff_t>(high),
                                     block.starts.end());
    block.text.replace(localStart, localEnd - localStart, text);
    block.starts.resize(low);
    indexLines(std::string_view(block.text).substr(0, localStart + text.size()), localStart,
               block.starts);
    for (std::uint32_t start : later) {
        block.starts.push_back(static_cast<std::uint32_t>(start + delta));
    }
    const std::size_t added = block.starts.size() - low - later.size();
    piece.lines = static_cast<std::uint32_t>(piece.lines + added - (high - low));
    if (piece.lines == 0) {
        pieces.erase(pieces.begin() + static_cast<std::ptrdiff_t>(p));
    }
    return p;
}

std::size_t LineList::goOnInLastBlock(std::size_t first, std::size_t end, std::uint32_t lines) {
    const std::size_t p = text_.pieces.empty() ? 0 : text_.pieces.size() - 1;
    if (text_.pieces.empty() || end != this->lines() || first < text_.lineBefore[p]) {
        throw std::logic_error("only the last piece's lines go on in its block");
    }
    text_.pieces[p].lines = static_cast<std::uint32_t>(first - text_.lineBefore[p] + lines);
    return p;
}

std::size_t LineList::replacePieces(std::size_t at, std::size_t after, Piece head, Lines with,
                                    Piece tail) {
    std::vector<Piece>& pieces = text_.pieces;
    Piece made = with.text.empty() ? Piece{} : pieceOf(std::move(with.text));
    Piece madeAfter = with.textAfter.empty() ? Piece{} : pieceOf(std::move(with.textAfter));
    // Only pieces with lines go in, but for an empty last one at the very end, the place kept
    // for the next line.
    const bool atEnd = after == pieces.size() && tail.lines == 0 && madeAfter.lines == 0;
    auto goesIn = [&](const Piece& piece, bool last) {
        return piece.lines > 0 || (piece.block && last && atEnd);
    };
    std::size_t count = std::size_t{head.lines > 0} + std::size_t{made.lines > 0} +
                        std::size_t{madeAfter.lines > 0} + std::size_t{tail.lines > 0};
    for (std::size_t q = 0; q < with.shared.size(); ++q) {
        count += goesIn(with.shared[q], q + 1 == with.shared.size());
    }
    const std::size_t removed = after - at;
    if (count > removed) {
        pieces.insert(pieces.begin() + static_cast<std::ptrdiff_t>(after), count - removed,
                      Piece{});
    } else {
        pieces.erase(pieces.begin() + static_cast<std::ptrdiff_t>(at + count),
                     pieces.begin() + static_cast<std::ptrdiff_t>(after));
    }
    std::size_t q = at;
    auto put = [&](Piece&& piece) {
        if (piece.lines > 0) {
            pieces[q++] = std::move(piece);
        }
    };
    put(std::move(head));
    put(std::move(made));
    for (std::size_t k = 0; k < with.shared.size(); ++k) {
        if (goesIn(with.shared[k], k + 1 == with.shared.size())) {
            pieces[q++] = with.shared[k];
        }
    }
    put(std::move(madeAfter));
    put(std::move(tail));
    return q;
}

bool LineList::joinIfConsecutive(std::size_t p) {
    std::vector<Piece>& pieces = text_.pieces;
    Piece& earlier = pieces[p - 1];
    const Piece& next = pieces[p];
    if (earlier.block != next.block || earlier.first + earlier.lines != next.first ||
        earlier.lines == 0) {
        return false;
    }
    earlier.lines += next.lines;
    pieces.erase(pieces.begin() + static_cast<std::ptrdiff_t>(p));
    return true;
}

LineList::Block& LineList::writableTail() {
    std::vector<Piece>& pieces = text_.pieces;
    if (!pieces.empty() && ownsAlone(pieces.back())) {
        const Piece& last = pieces.back();
        Block& block = *last.block;
        block.dropNote();
        const std::size_t end = last.first + last.lines;
        if (end < block.starts.size()) {
            block.text.resize(block.starts[end]);  // lines no list holds any more
            block.starts.resize(end);
        }
        return block;
    }
    const Change unchanged{.version = text_.version, .notify = false};
    if (empty() || endsWithLineEnd()) {
        const Piece place[] = {{std::make_shared<Block>(), 0, 0}};
        splice(lines(), lines(), {.shared = place}, unchanged);
    } else {
        // An open last line is still to be written to: it moves into a block of its own.
        splice(lines() - 1, lines(), {.text = std::string(lastLine())}, unchanged);
    }
    return *pieces.back().block;
}

void LineList::append(std::string_view line) {
    checkRoom(line.size() + kLineEnd.size());
    // A line of the tail's own block would move as the block grows, or go with it when the open
    // last line moves to a new block: it is copied first.
    std::string copy;
    for (auto piece = text_.pieces.rbegin(); piece != text_.pieces.rend(); ++piece) {
        if (within(line, piece->block->bytes())) {
            copy = line;
            line = copy;
        }
        if (piece->lines > 0) {
            break;
        }
    }
    // The line is written at the end of the last block, and the splice takes it in: after the
    // open last line's new line end, or with its own.
    const std::size_t open = !empty() && !endsWithLineEnd() ? 1 : 0;
    Block& block = writableTail();
    const std::size_t linesBefore = block.starts.size();
    std::size_t from = block.text.size();
    if (open != 0) {
        block.text += kLineEnd;
        from += kLineEnd.size();
        block.text += line;
    } else {
        block.text += line;
        block.text += kLineEnd;
    }
    if (open == 0 || !line.empty()) {
        if (hasLineEnd(line)) {
            indexLines(block.text, from, block.starts);
        } else {
            block.starts.push_back(static_cast<std::uint32_t>(from));
        }
    }
    const auto added = static_cast<std::uint32_t>(open + block.starts.size() - linesBefore);
    splice(lines() - open, lines(), {.goingOn = added}, {});
}

// Each line costs its digits and a line end, wherever the line end goes; a line that does not
// fit stops the appending as it would stop a single append.
std::size_t LineList::fittingNumbers(std::span<const ListValue> numbers) const {
    std::size_t size = this->size();
    if (size + numbers.size() * 12 <= kCapacity) {
        return numbers.size();
    }
    std::size_t fitting = 0;
    for (ListValue number : numbers) {
        size += decimalLength(number) + kLineEnd.size();
        if (size > kCapacity) {
            break;
        }
        ++fitting;
    }
    return fitting;
}

std::size_t LineList::appendNumbers(std::span<const ListValue> numbers) {
    const std::size_t fitting = fittingNumbers(numbers);
    if (fitting == 0) {
        return 0;
    }
    // The lines are written at the end of the last block, past every line a piece holds, and the
    // splice takes them in: the open last line, if any, with them.
    const std::size_t open = !empty() && !endsWithLineEnd() ? 1 : 0;
    Block& block = writableTail();
    const std::size_t before = block.text.size();
    std::size_t bytes = 0;
    for (std::size_t k = 0; k < fitting; ++k) {
        bytes += decimalLength(numbers[k]) + kLineEnd.size();
    }
    if (block.starts.capacity() < block.starts.size() + fitting) {
        growTo(block.starts, std::max(block.starts.size() + fitting, 2 * block.starts.capacity()));
    }
    if (block.text.capacity() < before + bytes) {
        growTo(block.text, std::max(before + bytes, 2 * block.text.capacity()));
    }
    block.text.resize(before + bytes);
    char* const text = block.text.data();
    char* out = text + before;
    for (std::size_t k = 0; k < fitting; ++k) {
        const ListValue number = numbers[k];
        const unsigned length = decimalLength(number);
        if (open != 0) {
            *out++ = '\r';
            *out++ = '\n';
        }
        block.starts.push_back(static_cast<std::uint32_t>(out - text));
        writeDigitsBefore(out + length, number);
        out += length;
        if (open == 0) {
            *out++ = '\r';
            *out++ = '\n';
        }
    }
    splice(lines() - open, lines(), {.goingOn = static_cast<std::uint32_t>(open + fitting)}, {});
    return fitting;
}

void LineList::appendList(const LineList& other) {
    if (other.empty()) {
        return;
    }
    if (!(empty() || endsWithLineEnd()) || !other.endsWithLineEnd()) {
        throw std::logic_error("appendList joins whole lines only");
    }
    checkRoom(other.size());
    splice(lines(), lines(), {.shared = other.text_.pieces}, {});
}

// Changes the text of line i and leaves its line end. At the count it adds an open last line,
// provided the text ends with a line end or is empty. Other indexes, and an empty line at the
// count, do nothing.
void LineList::replace(int i, std::string_view line) {
    if (i >= 0 && i < count()) {
        replaceText(lineStart(i), this->line(i).size(), line);
    } else if (i == count() && (empty() || endsWithLineEnd()) && !line.empty()) {
        replaceText(size(), 0, line);
    }
}

void LineList::remove(int i) {
    if (i >= 0 && i < count()) {
        const std::size_t start = lineStart(i);
        replaceText(start, lineStart(i + 1) - start, {});
    }
}

void LineList::replaceText(std::size_t offset, std::size_t length, std::string_view replacement) {
    offset = std::min(offset, size());
    length = std::min(length, size() - offset);
    if (length == replacement.size() && slice(offset, length) == replacement) {
        return;
    }
    if (replacement.size() > length) {
        checkRoom(replacement.size() - length);
    }
    // The lines the change touches give way to the same text with the change made in it.
    const int first = firstTouched(offset);
    const int last = lastTouched(offset + length);
    const std::size_t regionStart = lineStart(first);
    const std::size_t regionEnd = lineStart(last + 1);
    std::string fresh = slice(regionStart, offset - regionStart);
    fresh += replacement;
    fresh += slice(offset + length, regionEnd - offset - length);
    splice(static_cast<std::size_t>(first), static_cast<std::size_t>(last) + 1,
           {.text = std::move(fresh)}, {.tidy = true});
}

// The whole lines a change touches: from the line whose text or line end holds its start to the
// one that holds its end.
int LineList::firstTouched(std::size_t offset) const {
    const int first = lineAt(offset);
    return first > 0 && lineStart(first) > offset ? first - 1 : first;
}

int LineList::lastTouched(std::size_t end) const {
    return std::min(lineAt(end), count() - 1);
}

void LineList::replaceText(std::size_t offset, std::size_t length, const LineList& source,
                           std::size_t sourceOffset, std::size_t sourceLength) {
    sourceOffset = std::min(sourceOffset, source.size());
    sourceLength = std::min(sourceLength, source.size() - sourceOffset);
    const std::size_t sourceEnd = sourceOffset + sourceLength;
    // The source's whole lines inside the inserted text: from the first line whose line end
    // before it is wholly inserted, so that the text before them ends with that line end, to
    // the last start in it.
    int firstShared = source.lineAt(sourceOffset);
    while (firstShared < source.count() && source.lineStart(firstShared) < sourceOffset + 2) {
        ++firstShared;
    }
    int endShared = source.lineAt(sourceEnd);
    if (source.lineStart(endShared) > sourceEnd) {
        --endShared;
    }
    if (firstShared >= endShared || sourceLength < 2 * smallBlock_) {
        replaceText(offset, length, source.slice(sourceOffset, sourceLength));
        return;
    }
    offset = std::min(offset, size());
    length = std::min(length, size() - offset);
    if (length == sourceLength && holdsAt(offset, source, sourceOffset, length)) {
        return;
    }
    if (sourceLength > length) {
        checkRoom(sourceLength - length);
    }
    const int first = firstTouched(offset);
    const int last = lastTouched(offset + length);
    const std::size_t regionStart = lineStart(first);
    const std::size_t regionEnd = lineStart(last + 1);
    const std::size_t sharedStart = source.lineStart(firstShared);
    const std::size_t sharedEnd = source.lineStart(endShared);
    // Taken before this list changes, which may be the source.
    const std::vector<Piece> shared = source.piecesOfLines(static_cast<std::size_t>(firstShared),
                                                           static_cast<std::size_t>(endShared));
    std::string before = slice(regionStart, offset - regionStart);
    before += source.slice(sourceOffset, sharedStart - sourceOffset);
    std::string after = source.slice(sharedEnd, sourceEnd - sharedEnd);
    after += slice(offset + length, regionEnd - offset - length);
    splice(static_cast<std::size_t>(first), static_cast<std::size_t>(last) + 1,
           {.text = std::move(before), .shared = shared, .textAfter = std::move(after)},
           {.tidy = true});
}

bool LineList::holdsAt(std::size_t offset, const LineList& other, std::size_t otherOffset,
                       std::size_t length) const {
    // A chunk at a time, so that comparing the whole of a large list copies little.
    constexpr std::size_t kChunk = std::size_t{1} << 16;
    for (std::size_t done = 0; done < length; done += kChunk) {
        const std::size_t n = std::min(kChunk, length - done);
        if (slice(offset + done, n) != other.slice(otherOffset + done, n)) {
            return false;
        }
    }
    return true;
}

std::vector<LineList::Piece> LineList::piecesOfLines(std::size_t first, std::size_t end) const {
    std::vector<Piece> taken;
    for (std::size_t line = first; line < end;) {
        const Place place = placeOf(line);
        const Piece& piece = text_.pieces[place.piece];
        const std::size_t lines =
            std::min<std::size_t>(piece.first + piece.lines - place.line, end - line);
        taken.push_back({piece.block, static_cast<std::uint32_t>(place.line),
                         static_cast<std::uint32_t>(lines)});
        line += lines;
    }
    return taken;
}

LineList::Piece LineList::pieceOf(std::string&& text) {
    auto block = std::make_shared<Block>();
    block->text = std::move(text);
    indexLines(block->text, 0, block->starts);
    const auto lines = static_cast<std::uint32_t>(block->starts.size());
    return {std::move(block), 0, lines};
}

// Neighbouring small pieces become one block, so that edits in one place do not scatter the text.
void LineList::mergeSmallAround(std::size_t p) {
    std::vector<Piece>& pieces = text_.pieces;
    // Reads the sums, so they must be rebuilt before this method is called.
    auto bytesOf = [&](std::size_t q) { return text_.byteBefore[q + 1] - text_.byteBefore[q]; };
    std::size_t low = p;
    std::size_t high = p + 1;
    std::size_t bytes = bytesOf(p);
    // Takes in neighbours to the left, then to the right, while the sum stays within smallBlock_.
    // With 65536 and pieces of 30000, 20000, 10000 and 40000, starting at the second gives 50000,
    // then 60000, and the fourth stays out.
    while (low > 0 && bytes + bytesOf(low - 1) <= smallBlock_) {
        bytes += bytesOf(--low);
    }
    while (high < pieces.size() && bytes + bytesOf(high) <= smallBlock_) {
        bytes += bytesOf(high++);
    }
    if (high - low < 2) {
        return;
    }
    auto merged = std::make_shared<Block>();
    merged->text.reserve(bytes);
    for (std::size_t q = low; q < high; ++q) {
        // The text is copied, so blocks shared with other lists are left as they are.
        merged->text += viewOf(pieces[q]);
    }
    indexLines(merged->text, 0, merged->starts);
    const auto lines = static_cast<std::uint32_t>(merged->starts.size());
    pieces.erase(pieces.begin() + static_cast<std::ptrdiff_t>(low + 1),
                 pieces.begin() + static_cast<std::ptrdiff_t>(high));
    pieces[low] = {std::move(merged), 0, lines};
    reindexFrom(low);
}

void LineList::clear() {
    // A block only this list holds stays for the next text, with its room: the factor list is
    // cleared and filled again for every number.
    const Change cleared{.version = 0, .notify = false};
    std::vector<Piece>& pieces = text_.pieces;
    if (pieces.size() == 1 && ownsAlone(pieces[0])) {
        // The piece's lines and those past it go; it stays as the place of the next line.
        Block& block = *pieces[0].block;
        const std::size_t first = pieces[0].first;
        block.dropNote();
        block.text.resize(first < block.starts.size() ? block.starts[first] : block.text.size());
        block.starts.resize(first);
        splice(0, lines(), {.goingOn = 0}, cleared);
    } else {
        splice(0, lines(), {}, cleared);
    }
}

void LineList::assign(const LineList& other) {
    if (other.empty()) {
        clear();
        return;
    }
    const auto all = lines();
    if (other.endsWithLineEnd()) {
        splice(0, all, {.shared = other.text_.pieces}, {.version = other.version()});
        return;
    }
    // Every line but the last is shared with its line end; the last gains one if it fits.
    std::vector<Piece> shared = other.text_.pieces;
    const bool lastFits = other.size() + kLineEnd.size() <= kCapacity;
    std::string last;
    if (lastFits) {
        last = other.lastLine();
        last += kLineEnd;
    }
    if (--shared.back().lines == 0) {
        shared.pop_back();
    }
    const bool keepsLines = lastFits || !shared.empty();
    splice(0, all, {.shared = shared, .textAfter = std::move(last)}, {.notify = keepsLines});
    if (!lastFits) {
        throw Error(ErrorKind::OverCapacity);
    }
}

void LineList::reserve(std::size_t characters, std::size_t lines) {
    Block& block = writableTail();
    growTo(block.text, block.text.size() + characters);
    growTo(block.starts, block.starts.size() + lines);
}

// Large pages for a large text: filling hundreds of megabytes page by page costs more in faults
// than in writing.
void preferLargePages([[maybe_unused]] const void* data, [[maybe_unused]] std::size_t bytes) {
#if defined(__linux__) && defined(MADV_HUGEPAGE)
    constexpr std::uintptr_t kLarge = std::uintptr_t{2} << 20;
    if (bytes < 2 * kLarge) {
        return;
    }
    // The start is rounded up and the end down to 2 MiB, so the advice covers only whole large
    // pages inside the block. A block of 5 MiB at address 1 MiB gives the range from 2 MiB to 6
    // MiB. The advice may be refused without harm: its result is not used.
    const auto begin = (reinterpret_cast<std::uintptr_t>(data) + kLarge - 1) & ~(kLarge - 1);
    const auto end = (reinterpret_cast<std::uintptr_t>(data) + bytes) & ~(kLarge - 1);
    if (end > begin) {
        // NOLINTNEXTLINE(performance-no-int-to-ptr): a page boundary inside the caller's range
        ::madvise(reinterpret_cast<void*>(begin), end - begin, MADV_HUGEPAGE);
    }
#endif
}

// An empty string with its room set aside beforehand, which setText can take over by move once it
// is filled.
std::string reservedText(std::size_t capacity) {
    std::string text;
    growTo(text, capacity);
    return text;
}

// The size normalizeLineEnds would produce: each lone CR or LF gains one character, so "a\nb"
// counts 4.
std::size_t normalizedSize(std::string_view text) {
    return text.size() + countLineEnds(text).lone;
}

std::string normalizeLineEnds(std::string_view text) {
    std::string result(text);
    const LineEndCount ends = countLineEnds(result);
    if (result.size() + ends.lone > LineList::kCapacity) {
        throw Error(ErrorKind::OverCapacity);
    }
    if (ends.lone != 0) {
        expandLoneLineEnds(result, ends.lone);
    }
    return result;
}

bool LineList::setText(std::string_view newText) {
    // The copy also allows a view into this list's own text, whose blocks may be released below.
    return setText(std::string(newText));
}

bool LineList::setText(std::string&& newText, std::size_t room) {
    const LineEndCount ends = countLineEnds(newText);
    if (newText.size() + ends.lone + room > kCapacity) {
        throw Error(ErrorKind::OverCapacity);
    }
    if (ends.lone != 0) {
        expandLoneLineEnds(newText, ends.lone);
    }
    if (holds(newText)) {
        return false;
    }
    // The old text goes before the new one is indexed.
    splice(0, lines(), {}, {.version = 0, .notify = false});
    std::vector<std::uint32_t> starts = lineStarts(newText, ends.pairs + ends.lone);
    return holdText(std::move(newText), std::move(starts));
}

bool LineList::holdText(std::string&& newText, std::vector<std::uint32_t>&& starts) {
    std::vector<std::shared_ptr<Block>> blocks;
    if (!newText.empty()) {
        blocks.push_back(std::make_shared<Block>());
        blocks.back()->starts = std::move(starts);
        blocks.back()->text = std::move(newText);
    }
    return holdBlocks(std::move(blocks));
}

bool LineList::holdBlocks(std::vector<std::shared_ptr<Block>> blocks) {
    std::vector<Piece> whole;
    whole.reserve(blocks.size());
    for (std::shared_ptr<Block>& block : blocks) {
        const auto lines = static_cast<std::uint32_t>(block->starts.size());
        whole.push_back({std::move(block), 0, lines});
    }
    splice(0, lines(), {.shared = whole}, {});
    return true;
}

bool LineList::setText(std::string&& newText, LineStartsFinder&& found, std::size_t room) {
    if (!found.normal()) {
        return setText(std::move(newText), room);  // lone line ends become pairs first
    }
    if (newText.size() + room > kCapacity) {
        throw Error(ErrorKind::OverCapacity);
    }
    if (holds(newText)) {
        return false;
    }
    std::vector<std::uint32_t> starts = std::move(found.starts_);
    if (!starts.empty() && starts.back() == newText.size()) {
        starts.pop_back();  // the start after a final line end begins no line
    }
    return holdText(std::move(newText), std::move(starts));
}

namespace {

// The line starts of a text held outside a list, one finder per run of whole lines, each run on
// a thread of its own: the text's pages and the index's fresh pages are met on every core at once.
struct OutsideRun {
    std::string_view bytes;
    LineStartsFinder found;
};

// Runs of at least `smallest` bytes, one for each core up to four.
std::vector<OutsideRun> runsOfWholeLines(std::string_view text, std::size_t smallest) {
    std::vector<OutsideRun> runs;
    for (const std::vector<std::string_view>& range :
         rangesAfterLineFeeds({text}, threadsFor(text.size(), smallest))) {
        runs.push_back({range.front(), {}});  // of one text, each range is one run
    }
    return runs;
}

void findStarts(OutsideRun& run) {
    // Taken a piece at a time, so the finder reserves the index by the first piece's density.
    constexpr std::size_t kPiece = std::size_t{1} << 19;
    const std::string_view bytes = run.bytes;
    for (std::size_t at = 0; at < bytes.size(); at += kPiece) {
        run.found.take(bytes.substr(at, kPiece), at, bytes.size());
    }
}

}  // namespace

bool LineList::setText(const std::shared_ptr<const void>& keeper, std::string_view bytes,
                       std::size_t room) {
    if (bytes.size() + room > kCapacity) {
        throw Error(ErrorKind::OverCapacity);  // lone line ends would only make it longer
    }
    // Below a mebibyte (sixteen small blocks) a run is not worth a thread.
    std::vector<OutsideRun> runs = runsOfWholeLines(bytes, smallBlock_ << 4);
    runTogether(runs.size(), [&runs](std::size_t k) { findStarts(runs[k]); });
    const auto normal = [](const OutsideRun& run) { return run.found.normal(); };
    if (!std::all_of(runs.begin(), runs.end(), normal)) {
        runs.clear();
        if (normalizedSize(bytes) + room > kCapacity) {
            throw Error(ErrorKind::OverCapacity);  // refused before the copy
        }
        return setText(std::string(bytes), room);  // lone line ends become pairs in a copy
    }
    if (holds(bytes)) {  // only now: a list may hold lone line ends that these bytes repeat
        return false;
    }
    std::vector<std::shared_ptr<Block>> blocks;
    for (OutsideRun& run : runs) {
        auto block = std::make_shared<Block>();
        block->starts = std::move(run.found.starts_);
        if (block->starts.back() == run.bytes.size()) {
            block->starts.pop_back();  // the start after a final line end begins no line
        }
        block->outside = run.bytes;
        block->keeper = keeper;
        blocks.push_back(std::move(block));
    }
    return holdBlocks(std::move(blocks));
}

void LineStartsFinder::take(std::string_view run, std::size_t at, std::size_t expectedSize) {
    const std::size_t size = run.size();
    // Once a lone line end is met, the starts are found again after the ends become pairs: those
    // found so far go, so a text of line feeds costs no index four times its size.
    if (size == 0 || lone_) {
        return;
    }
    if (at == 0) {
        starts_.push_back(0);
    }
    line_ends::PairedStarts found{starts_, endsWithCr_, lone_};
    findPairedStarts(run, at, found);
    endsWithCr_ = found.crBefore;
    lone_ = found.lone;
    if (lone_) {
        starts_ = {};
        return;
    }
    // After the first run, room for as many lines as its density promises, so the rest is not
    // copied again as the starts grow; the pages are touched only as far as they are used.
    if (at == 0 && size < expectedSize) {
        const double perByte = static_cast<double>(starts_.size()) / static_cast<double>(size);
        const auto estimate =
            static_cast<std::size_t>(perByte * 1.125 * static_cast<double>(expectedSize)) + 16;
        growTo(starts_, std::min(estimate, expectedSize / 2 + 2));
    }
}

bool LineList::lineEndsNormal() const {
    return lineEndsNormal(0, size());
}

bool LineList::lineEndsNormal(std::size_t offset, std::size_t length) const {
    // No pair lies across two runs: each but the last ends after a line end.
    for (std::string_view run : parts(offset, length)) {
        if (countLineEnds(run).lone != 0) {
            return false;
        }
    }
    return true;
}

void LineList::takeText(const LineList& other) {
    splice(0, lines(), {.shared = other.text_.pieces}, {.version = other.version()});
}

void LineList::restore(const LineList& earlier) {
    takeText(earlier);
}

bool LineList::holds(const LineList& other) const {
    // With equal sizes both sides run out together, so the end of `mine` settles it and `theirs`
    // is not read past its end.
    if (other.size() != size()) {
        return false;
    }
    const std::vector<std::string_view> mine = parts();
    const std::vector<std::string_view> theirs = other.parts();
    std::size_t i = 0;
    std::size_t j = 0;
    std::string_view a;
    std::string_view b;
    for (;;) {
        if (a.empty()) {
            if (i == mine.size()) {
                return true;
            }
            a = mine[i++];
        } else if (b.empty()) {
            b = theirs[j++];
        } else {
            // The lists may be cut differently, so only the shorter rest is compared and taken off
            // both. Parts of 5 and 7 against one of 12 compare 5 characters, then 7.
            const std::size_t common = std::min(a.size(), b.size());
            if (a.substr(0, common) != b.substr(0, common)) {
                return false;
            }
            a.remove_prefix(common);
            b.remove_prefix(common);
        }
    }
}

bool LineList::holds(std::string_view other) const {
    if (other.size() != size()) {
        return false;
    }
    for (std::string_view part : parts()) {
        // The sizes are equal, so `other` still has a full part's length here.
        if (other.substr(0, part.size()) != part) {
            return false;
        }
        other.remove_prefix(part.size());
    }
    return true;
}

// --- checking ----------------------------------------------------------------------------------

void LineList::checkInvariants() const {
    auto require = [](bool holds, const char* rule) {
        if (!holds) {
            throw std::logic_error(std::string("line list: ") + rule);
        }
    };
    const std::vector<Piece>& pieces = text_.pieces;
    require(text_.lineBefore.size() == pieces.size() + 1 &&
                text_.byteBefore.size() == pieces.size() + 1,
            "one count and size before each piece and one for the whole");
    require(text_.lineBefore[0] == 0 && text_.byteBefore[0] == 0, "nothing before the first piece");
    const bool scanLines = size() <= kFullCheckBytes;
    std::size_t lastWithLines = pieces.size();
    for (std::size_t p = 0; p < pieces.size(); ++p) {
        const Piece& piece = pieces[p];
        require(piece.block != nullptr, "every piece has a block");
        const Block& block = *piece.block;
        const std::size_t end = piece.first + piece.lines;
        require(end <= block.starts.size(), "a piece holds lines its block has");
        require(!block.keeper || block.text.empty(),
                "a block held outside has no bytes of its own");
        require(beginOf(piece) <= endOf(piece), "a piece begins before it ends");
        require(text_.lineBefore[p + 1] == text_.lineBefore[p] + piece.lines,
                "the lines before a piece are the sum of the pieces before");
        require(text_.byteBefore[p + 1] == text_.byteBefore[p] + viewOf(piece).size(),
                "the characters before a piece are the sum of the pieces before");
        if (piece.lines == 0) {
            require(p + 1 == pieces.size() && (empty() || endsWithLineEnd()),
                    "a piece without lines is only the place of the next line, at the end");
            continue;
        }
        if (lastWithLines < pieces.size()) {
            require(endsWithCrLf(viewOf(pieces[lastWithLines])),
                    "every piece but the last ends with a line end");
        }
        lastWithLines = p;
        require(block.starts[piece.first] < block.bytes().size(),
                "a piece's lines are in its block");
        require(block.starts[piece.first] == 0 ||
                    endsWithCrLf(block.bytes().substr(0, block.starts[piece.first])),
                "a piece begins where a line begins");
        // Each line runs to the next start, or to the block's end: no line may run into one the
        // piece does not hold, nor stop short of its line end.
        const std::size_t from = scanLines ? piece.first : end - 1;
        for (std::size_t k = from; k < end; ++k) {
            const std::size_t start = block.starts[k];
            const bool lastOfBlock = k + 1 == block.starts.size();
            const std::size_t next = lastOfBlock ? block.bytes().size() : block.starts[k + 1];
            require(start < next, "line starts ascend");
            const std::string_view whole = block.bytes().substr(start, next - start);
            require(lastOfBlock || endsWithCrLf(whole), "a line that is followed ends with CR LF");
            if (scanLines) {
                const std::size_t lineEnd = whole.find(kLineEnd);
                require(
                    lineEnd == std::string_view::npos || lineEnd + kLineEnd.size() == whole.size(),
                    "a line holds no line end but its own");
            }
        }
    }
    require(text_.version != 0 || size() == 0, "version 0 is the empty text's");
}

}  // namespace orvanta
