/*
 * Evaluates line pays and plays ordinary spins quickly by packing the fifteen visible cells and
 * one zero pad cell into sixteen bytes. The evaluator turns paylines and pays into byte tables
 * once, then each version, scalar or vector, looks the grid up through them and must return the
 * same sum. The machine makes all sixteen draws of a spin from four random words, tests for a big
 * win or a feature hit, and only then prices the lines. Spins that need more than line pays go
 * back to the caller marked needsCore. The grid passes between drawing and pricing in cells_, so
 * each draw must be finished before the next begins.
 */
#include "tools/sim/FastEvaluator.h"

#include "machines/MachineDefinition.h"
#include "machines/RoundRules.h"

#include <algorithm>
#include <cassert>
#include <cstring>
#include <immintrin.h>

namespace sim {

using machines::ReelCount;

namespace {
// Cells 0 to 14 are the visible grid, so 15 is the one spare byte of a sixteen-byte register.
constexpr std::uint8_t PadCell = 15;  // always 0: no symbol, no pay
constexpr int VisibleRows = 3;
} // namespace

// Cells are numbered reel by reel: reel 2, row 1 (both from 0) is cell 2 * 3 + 1 = 7. The
// value-initialised array leaves the pad cell at 0, which unused line slots rely on.
VisibleGrid visibleCells(const machines::Grid& grid) {
    VisibleGrid cells{};
    for (int reel = 0; reel < ReelCount; ++reel)
        for (int row = 0; row < VisibleRows; ++row)
            cells[reel * VisibleRows + row] = static_cast<std::uint8_t>(grid[reel][machines::FirstVisibleRow + row]);
    return cells;
}

// Builds the lookup tables for all versions. Payline rows count from 1, hence the - 1: row 3 on
// reel 2 gives cell 2 * 3 + 3 - 1 = 8. Slots beyond the last payline point at the pad cell on each
// reel, so whole chunks can be evaluated without masking the tail.
FastEvaluator::FastEvaluator(const machines::MachineData& data) {
    const int lines = static_cast<int>(data.paylines.size());
    assert(lines <= LineSlots);
    for (int reel = 0; reel < ReelCount; ++reel)
        for (int slot = 0; slot < LineSlots; ++slot)
            cellOfLine_[reel][slot] =
                slot < lines ? static_cast<std::uint8_t>(reel * VisibleRows + data.paylines[slot][reel] - 1) : PadCell;
    for (int run = 2; run <= ReelCount; ++run)
        for (int s = 1; s <= data.symbolCount && s < 16; ++s) {
            // Scatter, bonus and wild get a line pay of 0 here, so a line that starts on one of
            // them adds nothing, however long its run.
            const bool special = s == data.scatterIndex || s == data.bonusIndex || s == data.wildIndex;
            // Row run - 2 holds the pays of that run length, indexed by symbol. A pay is kept as
            // one byte so that a byte shuffle can look it up, which requires line pays of at most
            // 255.
            payOfRun_[run - 2][s] = special ? 0 : static_cast<std::uint8_t>(machines::linePay(data, s, run));
        }
    if (data.wildIndex != 0) wild_ = static_cast<std::uint8_t>(data.wildIndex);
    // Rounded up to whole chunks: 40 lines take 3 chunks of 16 or 2 chunks of 32, and the slots
    // left over are pad slots.
    lineChunks16_ = (lines + 15) / 16;
    lineChunks32_ = (lines + 31) / 32;
    // Takes the widest version the processor can run, so the order of these tests matters.
    kind_ = supported(Kind::Avx512) ? Kind::Avx512
            : supported(Kind::Avx2) ? Kind::Avx2
            : supported(Kind::Ssse3) ? Kind::Ssse3
                                     : Kind::Scalar;
}

bool FastEvaluator::supported(Kind kind) {
    switch (kind) {
    // Both flags are needed: the byte shuffles, byte compares and byte sums on 512-bit registers
    // belong to the BW extension, not to the foundation set.
    case Kind::Avx512: return __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw");
    case Kind::Avx2: return __builtin_cpu_supports("avx2");
    case Kind::Ssse3: return __builtin_cpu_supports("ssse3");
    default: return true;
    }
}

// Follows one line at a time and serves as the plain statement of the rule: the symbol on the
// first reel sets the line, and the run goes on while a cell shows that symbol or the wild.
// Symbols 4, 4, wild, 7, 4 give a run of 3 and add payOfRun_[1][4].
int FastEvaluator::evaluateScalar(const VisibleGrid& cells) const {
    int sum = 0;
    // Runs over the pad slots as well, as the vector versions do; they read symbol 0 on each reel
    // and look up column 0, which the constructor never fills with a pay.
    for (int slot = 0; slot < lineChunks16_ * 16; ++slot) {
        const std::uint8_t first = cells[cellOfLine_[0][slot]];
        int run = 1;
        while (run < ReelCount) {
            const std::uint8_t c = cells[cellOfLine_[run][slot]];
            if (c != first && c != wild_) break;
            ++run;
        }
        if (run >= 2) sum += payOfRun_[run - 2][first];
    }
    return sum;
}

// Prices sixteen lines per chunk. A byte shuffle with the cell numbers as indices fetches one
// reel's symbol for each line, and a second shuffle with the first symbol as index fetches the
// pay.
__attribute__((target("ssse3"))) int FastEvaluator::evaluateSsse3(const VisibleGrid& cells) const {
    const __m128i grid = _mm_loadu_si128(reinterpret_cast<const __m128i*>(cells.data()));
    const __m128i wild = _mm_set1_epi8(static_cast<char>(wild_));
    const __m128i zero = _mm_setzero_si128();
    __m128i pays[4];
    for (int i = 0; i < 4; ++i) pays[i] = _mm_load_si128(reinterpret_cast<const __m128i*>(payOfRun_[i].data()));
    __m128i total = zero;
    for (int chunk = 0; chunk < lineChunks16_; ++chunk) {
        // (No lambda here: it would not inherit this function's target.)
#define MORVANE_CELLS16(reel) _mm_load_si128(reinterpret_cast<const __m128i*>(cellOfLine_[reel].data() + 16 * chunk))
        const __m128i first = _mm_shuffle_epi8(grid, MORVANE_CELLS16(0));
        __m128i matching = _mm_set1_epi8(-1);
        __m128i run = _mm_set1_epi8(1);
        for (int reel = 1; reel < ReelCount; ++reel) {
            const __m128i c = _mm_shuffle_epi8(grid, MORVANE_CELLS16(reel));
            // The AND makes a miss permanent: once a lane is 0, later matches cannot revive it, so
            // a run ends at its first gap.
            matching = _mm_and_si128(matching, _mm_or_si128(_mm_cmpeq_epi8(c, first), _mm_cmpeq_epi8(c, wild)));
            // Subtracting -1 adds one for each reel still matching. A line A, A, wild, B, A goes
            // 1, 2, 3 and then stays at 3.
            run = _mm_sub_epi8(run, matching);  // a matching lane holds -1
        }
        __m128i pay = zero;
        for (int r = 2; r <= ReelCount; ++r) {
            const __m128i isRun = _mm_cmpeq_epi8(run, _mm_set1_epi8(static_cast<char>(r)));
            // A lane has exactly one run length, so at most one pass contributes to it and OR can
            // merge the passes.
            pay = _mm_or_si128(pay, _mm_and_si128(isRun, _mm_shuffle_epi8(pays[r - 2], first)));
        }
        // The sum of absolute differences against zero adds each group of eight pay bytes into a
        // 64-bit half, so byte pays cannot overflow while being added.
        total = _mm_add_epi64(total, _mm_sad_epu8(pay, zero));
    }
    // Reading 16 bits of the upper half is enough: it holds at most 8 * 255 = 2040 per chunk. The
    // 64-bit extract would need SSE4.1, beyond this function's target.
    return static_cast<int>(_mm_cvtsi128_si64(total) + _mm_extract_epi16(total, 4));
#undef MORVANE_CELLS16
}

// Same steps as the SSSE3 version on 32 lines. The 256-bit byte shuffle looks up within each
// 128-bit half separately, so the grid and the pay rows must be present in both halves.
__attribute__((target("avx2"))) int FastEvaluator::evaluateAvx2(const VisibleGrid& cells) const {
    const __m256i grid =
        _mm256_broadcastsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(cells.data())));
    const __m256i wild = _mm256_set1_epi8(static_cast<char>(wild_));
    const __m256i zero = _mm256_setzero_si256();
    __m256i pays[4];
    for (int i = 0; i < 4; ++i)
        pays[i] = _mm256_broadcastsi128_si256(_mm_load_si128(reinterpret_cast<const __m128i*>(payOfRun_[i].data())));
    __m256i total = zero;
    for (int chunk = 0; chunk < lineChunks32_; ++chunk) {
#define MORVANE_CELLS32(reel) \
    _mm256_load_si256(reinterpret_cast<const __m256i*>(cellOfLine_[reel].data() + 32 * chunk))
        const __m256i first = _mm256_shuffle_epi8(grid, MORVANE_CELLS32(0));
        __m256i matching = _mm256_set1_epi8(-1);
        __m256i run = _mm256_set1_epi8(1);
        for (int reel = 1; reel < ReelCount; ++reel) {
            const __m256i c = _mm256_shuffle_epi8(grid, MORVANE_CELLS32(reel));
            matching = _mm256_and_si256(matching,
                                        _mm256_or_si256(_mm256_cmpeq_epi8(c, first), _mm256_cmpeq_epi8(c, wild)));
            run = _mm256_sub_epi8(run, matching);
        }
        __m256i pay = zero;
        for (int r = 2; r <= ReelCount; ++r) {
            const __m256i isRun = _mm256_cmpeq_epi8(run, _mm256_set1_epi8(static_cast<char>(r)));
            pay = _mm256_or_si256(pay, _mm256_and_si256(isRun, _mm256_shuffle_epi8(pays[r - 2], first)));
        }
        total = _mm256_add_epi64(total, _mm256_sad_epu8(pay, zero));
    }
    // The sums lie in four 64-bit lanes; adding the halves and then the two remaining lanes gives
    // the total.
    const __m128i half = _mm_add_epi64(_mm256_castsi256_si128(total), _mm256_extracti128_si256(total, 1));
    return static_cast<int>(_mm_cvtsi128_si64(half) + _mm_extract_epi64(half, 1));
#undef MORVANE_CELLS32
}

// Packs the visible cells straight into two words in the same order as visibleCells, so the widest
// version can take them in registers without passing through a byte array.
int FastEvaluator::linePaySumOf(const machines::Grid& grid) const {
    std::uint64_t words[2] = {0, 0};
    for (int i = 0; i < ReelCount * VisibleRows; ++i) {
        const auto cell = static_cast<std::uint8_t>(grid[i / VisibleRows][machines::FirstVisibleRow + i % VisibleRows]);
        // Cell 9 goes to word 1, shifted by 8 bits. Byte 15 is never written and stays 0, which
        // provides the pad cell.
        words[i / 8] |= std::uint64_t{cell} << (8 * (i % 8));
    }
    if (kind_ == Kind::Avx512) return evaluateAvx512Words(words[0], words[1]);
    VisibleGrid cells;
    // On little-endian x86 the lowest byte of a word comes first in memory, so byte i of the array
    // is cell i.
    std::memcpy(cells.data(), words, sizeof(cells));
    return linePaySum(cells);
}

namespace {

// All sixty-four line slots of one grid in one pass (see evaluateAvx512).
__attribute__((target("avx512f,avx512bw"))) inline int payOfLanes(
    __m128i cells, const std::array<std::array<std::uint8_t, FastEvaluator::LineSlots>, ReelCount>& cellOfLine,
    const std::array<std::array<std::uint8_t, 16>, 4>& payOfRun, std::uint8_t wildSymbol) {
    // The zero-masked broadcast: the plain one starts
    // from an undefined register that this compiler reports as uninitialised.
    constexpr __mmask16 All16 = 0xFFFF;
    const __m512i grid = _mm512_maskz_broadcast_i32x4(All16, cells);
    const __m512i wild = _mm512_set1_epi8(static_cast<char>(wildSymbol));
    const __m512i first =
        _mm512_shuffle_epi8(grid, _mm512_load_si512(reinterpret_cast<const __m512i*>(cellOfLine[0].data())));
    // Lanes still matching after each reel: the run of a lane is how many
    // masks hold it.
    __mmask64 matching = ~__mmask64{0};
    // atLeast[i] marks the lines whose run is i + 2 or longer.
    __mmask64 atLeast[ReelCount - 1];
    for (int reel = 1; reel < ReelCount; ++reel) {
        const __m512i c =
            _mm512_shuffle_epi8(grid, _mm512_load_si512(reinterpret_cast<const __m512i*>(cellOfLine[reel].data())));
        matching &= _mm512_cmpeq_epi8_mask(c, first) | _mm512_cmpeq_epi8_mask(c, wild);
        atLeast[reel - 1] = matching;
    }
    __m512i pay = _mm512_setzero_si512();
    for (int r = 2; r <= ReelCount; ++r) {
        // A run of exactly r reaches r but not r + 1: a run of 3 is in atLeast[0] and atLeast[1]
        // but not in atLeast[2]. The full run has no longer one to exclude.
        const __mmask64 isRun = r < ReelCount ? atLeast[r - 2] & ~atLeast[r - 1] : atLeast[r - 2];
        const __m512i pays =
            _mm512_maskz_broadcast_i32x4(All16, _mm_load_si128(reinterpret_cast<const __m128i*>(payOfRun[r - 2].data())));
        // Lanes outside isRun keep the pay set by an earlier pass; the masks do not overlap, so no
        // pay is overwritten.
        pay = _mm512_mask_shuffle_epi8(pay, isRun, pays, first);
    }
    const __m512i sums = _mm512_sad_epu8(pay, _mm512_setzero_si512());
    // Folded in registers; zero-masked extracts, as the plain ones start
    // from an undefined register this compiler reports as uninitialised.
    const __m256i half = _mm256_add_epi64(_mm512_maskz_extracti64x4_epi64(0xF, sums, 0), _mm512_maskz_extracti64x4_epi64(0xF, sums, 1));
    const __m128i quarter = _mm_add_epi64(_mm256_castsi256_si128(half), _mm256_extracti128_si256(half, 1));
    return static_cast<int>(_mm_cvtsi128_si64(quarter) + _mm_extract_epi64(quarter, 1));
}

} // namespace

__attribute__((target("avx512f,avx512bw"))) int FastEvaluator::evaluateAvx512(const VisibleGrid& cells) const {
    return payOfLanes(_mm_loadu_si128(reinterpret_cast<const __m128i*>(cells.data())), cellOfLine_, payOfRun_, wild_);
}

__attribute__((target("avx512f,avx512bw"))) int FastEvaluator::evaluateAvx512Words(std::uint64_t low,
                                                                                  std::uint64_t high) const {
    return payOfLanes(_mm_set_epi64x(static_cast<long long>(high), static_cast<long long>(low)), cellOfLine_,
                      payOfRun_, wild_);
}

// Prepares both reel sets and the masks used by the hit tests. The machine must satisfy
// supports(), which is checked only by an assertion, so a build without assertions leaves that to
// the caller.
FastMachine::FastMachine(MachineId id, std::int64_t lineMultiplier, std::uint64_t seed)
    : rng_(seed), eval_(*definitionOf(id).data), data_(*definitionOf(id).data) {
    const machines::MachineDefinition& def = definitionOf(id);
    assert(supports(def));
    plain_ = facesOf(def.plainReels);
    free_ = facesOf(def.freeSpinReels);
    bigWinDraw_ = BoundedDraw::of(static_cast<std::uint32_t>(maxBigWinFrequency(id)));
    stake_ = machines::totalBet(data_, lineMultiplier);
    if (data_.scatterIndex != 0) hitMask_ |= 1u << data_.scatterIndex;
    if (data_.bonusIndex != 0) hitMask_ |= 1u << data_.bonusIndex;
    // Only the count is kept, and the hit tests look at reels 0 to hitReels_ - 1. The machine's
    // scatter reels therefore have to be the leading ones, and the bonus is tested on the same
    // reels.
    hitReels_ = static_cast<int>(data_.scatterLineIndex.size());
    if (data_.wildIndex != 0) wildBit_ = 1u << data_.wildIndex;
    for (int symbol = 1; symbol <= data_.symbolCount; ++symbol)
        if (symbol != data_.scatterIndex && symbol != data_.bonusIndex && symbol != data_.wildIndex)
            for (int run = 2; run <= ReelCount; ++run)
                if (machines::linePay(data_, symbol, run) != 0) {
                    payingMask_ |= 1u << symbol;
                    maxLinePay_ = std::max<std::int64_t>(maxLinePay_, machines::linePay(data_, symbol, run));
                }
    // An upper bound for a grid's line pay: the best single-line pay on each payline at once,
    // whether or not a grid can show it.
    maxLinePay_ *= static_cast<std::int64_t>(data_.paylines.size());
    fire_ = def.superSpin.enabled ? def.superSpin.symbol : 0;
    // One bit at the first cell of each hit reel: three reels give bits 0, 3 and 6, or 0x49.
    for (int reel = 0; reel < hitReels_; ++reel) hitReelBits_ |= 1u << (reel * VisibleRows);
    // Only paid spins carry a big-win draw. The tables are filled here because the vector draw
    // reads them on each spin.
    setLanes(plain_, true);
    setLanes(free_, false);
    setVectorDraw(true);
}

// Lays out the draw parameters by lane, three lanes per reel and lane 15 for the big win. Without
// a big win that lane gets threshold 0, so it can never cause a free spin to be rejected.
void FastMachine::setLanes(ReelFaces& f, bool withBigWin) const {
    for (int lane = 0; lane < 16; ++lane) {
        const BoundedDraw d = lane < PadCell ? f.draw[lane / VisibleRows] : bigWinDraw_;
        f.laneRange[lane] = static_cast<std::uint16_t>(d.range);
        f.laneThreshold[lane] = lane < PadCell || withBigWin ? static_cast<std::uint16_t>(d.threshold) : 0;
    }
    for (int reel = 0; reel < ReelCount; ++reel)
        for (int lane = 0; lane < 16; ++lane)
            f.otherLanes[reel][lane] = lane / VisibleRows == reel && lane < PadCell ? 0 : 0x80;
}

// The limit of sixteen faces comes from the byte shuffle, which selects from a sixteen-byte table
// with one index per cell.
bool FastMachine::supports(const machines::MachineDefinition& def) {
    const machines::MachineData& data = *def.data;
    for (const machines::ReelTables* tables : {&def.plainReels, &def.freeSpinReels})
        for (const machines::ReelTable& t : *tables)
            if (t.faces.size() > 16) return false;
    // A plain grid that starts the expanding wild would need its extra draws.
    if (def.expandingWild.enabled)
        for (int reel : data.wildLineIndex) {
            const auto& faces = def.plainReels[static_cast<std::size_t>(reel)].faces;
            if (std::find(faces.begin(), faces.end(), data.wildIndex) != faces.end()) return false;
        }
    return true;
}

FastMachine::ReelFaces FastMachine::facesOf(const machines::ReelTables& tables) {
    // Each face of a reel's table is one value of its bounded draw.
    ReelFaces f;
    for (int reel = 0; reel < ReelCount; ++reel) {
        const std::vector<int>& faces = tables[static_cast<std::size_t>(reel)].faces;
        // Faces are equally likely, so a symbol listed twice comes up twice as often; duplicates
        // must be kept.
        for (std::size_t i = 0; i < faces.size(); ++i) f.symbol[reel][i] = static_cast<std::uint8_t>(faces[i]);
        f.draw[reel] = BoundedDraw::of(static_cast<std::uint32_t>(faces.size()));
    }
    return f;
}

// Draws only a grid, with no big-win draw, and returns whether it hits a feature.
bool FastMachine::drawPlain(VisibleGrid& cells) { return drawCells(plain_, cells); }

// Draws cell by cell through draw(), for a grid alone or for a spin whose fast draws were
// rejected. A hit is a scatter or bonus symbol seen on each hit reel, or the super-spin symbol in
// all three rows of the first reel.
bool FastMachine::drawCells(const ReelFaces& f, VisibleGrid& cells) {
    std::uint32_t seenOnAll = ~0u;
    int fires = 0;
    for (int reel = 0; reel < ReelCount; ++reel) {
        std::uint32_t seen = 0;
        for (int row = 0; row < VisibleRows; ++row) {
            const std::uint8_t s = f.symbol[reel][draw(f.draw[reel])];
            cells[reel * VisibleRows + row] = s;
            seen |= 1u << s;
            if (reel == 0) fires += s == fire_;
        }
        if (reel < hitReels_) seenOnAll &= seen;
    }
    cells[PadCell] = 0;
    // With no hit reels seenOnAll would still be all ones, so the count has to be tested first.
    return (hitReels_ > 0 && (seenOnAll & hitMask_) != 0) || (fire_ != 0 && fires == VisibleRows);
}

// The sixteen lanes one by one: true when the spin hits a feature.
bool FastMachine::spinLanes(const ReelFaces& f, const std::uint64_t (&w)[4], bool withBigWin, bool& bigWin) {
    // Locals throughout: a byte stored into a member may alias any member,
    // which would reload the tables after every cell.
    const BoundedDraw bigDraw = bigWinDraw_;
    const int fire = fire_, hitReels = hitReels_;
    // The top 16 bits of the last word are lane 15, the one lane that no cell uses.
    const std::uint32_t big = static_cast<std::uint32_t>(w[3] >> 48) * bigDraw.range;
    bool rejected = withBigWin && (big & 0xFFFF) < bigDraw.threshold;
    std::uint32_t seenOnAll = ~0u;
    int fires = 0;
    VisibleGrid cells;
    for (int reel = 0; reel < ReelCount; ++reel) {
        const BoundedDraw d = f.draw[reel];
        const std::array<std::uint8_t, 16>& symbol = f.symbol[reel];
        std::uint32_t seen = 0;
        for (int row = 0; row < VisibleRows; ++row) {
            const int lane = reel * VisibleRows + row;
            // Lane 6 is read from word 1 shifted by 32: 6 >> 2 is 1 and (6 & 3) * 16 is 32.
            const std::uint32_t x = static_cast<std::uint32_t>(w[lane >> 2] >> ((lane & 3) * 16)) & 0xFFFF;
            // The product's high half is the face index and its low half decides rejection. With
            // 12 faces, x = 40000 gives 480000, which is index 7 and remainder 21248.
            const std::uint32_t m = x * d.range;
            rejected |= (m & 0xFFFF) < d.threshold;
            const std::uint8_t s = symbol[m >> 16];
            cells[lane] = s;
            seen |= 1u << s;
            fires += reel == 0 && s == fire;
        }
        if (reel < hitReels) seenOnAll &= seen;
    }
    cells[PadCell] = 0;
    cells_ = cells;
    if (rejected) [[unlikely]] {
        // A draw fell in the biased low part: the spin is drawn again, slowly.
        bigWin = withBigWin && draw(bigWinDraw_) == 0;
        // On a big win the grid is not drawn again: finish() returns without reading cells_.
        return !bigWin && drawCells(f, cells_);
    }
    bigWin = withBigWin && (big >> 16) == 0;
    return (hitReels > 0 && (seenOnAll & hitMask_) != 0) || (fire != 0 && fires == VisibleRows);
}

// Does the work of spinLanes on all sixteen lanes at once. Both must consume the random words
// alike and agree on each result, so a change to one has to be made in the other.
__attribute__((target("avx2"))) bool FastMachine::spinLanesAvx2(const ReelFaces& f, bool withBigWin, bool& bigWin) {
    // The four words are the sixteen 16-bit draws in lane order, as the
    // scalar path reads them.
    const std::uint64_t w0 = rng_.next();
    const std::uint64_t w1 = rng_.next();
    const std::uint64_t w2 = rng_.next();
    const std::uint64_t w3 = rng_.next();
    const __m256i x = _mm256_set_epi64x(static_cast<long long>(w3), static_cast<long long>(w2),
                                        static_cast<long long>(w1), static_cast<long long>(w0));
    const __m256i range = _mm256_load_si256(reinterpret_cast<const __m256i*>(f.laneRange.data()));
    const __m256i threshold = _mm256_load_si256(reinterpret_cast<const __m256i*>(f.laneThreshold.data()));
    const __m256i low = _mm256_mullo_epi16(x, range);
    const __m256i high = _mm256_mulhi_epu16(x, range);
    // low < threshold, unsigned: the saturating difference is not zero.
    const __m256i below = _mm256_subs_epu16(threshold, low);
    // Narrowing the two halves separately keeps the lanes in order. Packing saturates instead of
    // cutting off, so a big-win index of 256 becomes 255 and is not mistaken for the winning 0.
    const __m128i index = _mm_packus_epi16(_mm256_castsi256_si128(high), _mm256_extracti128_si256(high, 1));
    __m128i cells = _mm_setzero_si128();
    for (int reel = 0; reel < ReelCount; ++reel) {
        const __m128i table = _mm_load_si128(reinterpret_cast<const __m128i*>(f.symbol[reel].data()));
        const __m128i other = _mm_load_si128(reinterpret_cast<const __m128i*>(f.otherLanes[reel].data()));
        // Lanes of other reels carry 0x80, for which the shuffle yields 0, so the five lookups can
        // be merged with OR. Lane 15 belongs to no reel and comes out as the pad cell's 0.
        cells = _mm_or_si128(cells, _mm_shuffle_epi8(table, _mm_or_si128(index, other)));
    }
    _mm_storeu_si128(reinterpret_cast<__m128i*>(cells_.data()), cells);
    // One rejected lane discards the whole spin, as in the scalar path.
    if (!_mm256_testz_si256(below, below)) [[unlikely]] {
        bigWin = withBigWin && draw(bigWinDraw_) == 0;
        return !bigWin && drawCells(f, cells_);
    }
    bigWin = withBigWin && _mm_extract_epi8(index, 15) == 0;
    // Per hit symbol the mask of lanes showing it; a reel shows it when any
    // of its three lanes does.
    if (hitReels_ > 0)
        for (std::uint32_t rest = hitMask_; rest != 0; rest &= rest - 1) {
            // The position of the lowest set bit is the symbol's number, and clearing that bit
            // moves on to the next hit symbol.
            const auto m = static_cast<std::uint32_t>(
                _mm_movemask_epi8(_mm_cmpeq_epi8(cells, _mm_set1_epi8(static_cast<char>(__builtin_ctz(rest))))));
            // The shifts fold a reel's three lanes onto its first bit. A symbol in lanes 1, 3 and
            // 8 sets bits 0, 3 and 6 and so hits all of three reels.
            if (((m | m >> 1 | m >> 2) & hitReelBits_) == hitReelBits_) return true;
        }
    return fire_ != 0 &&
           (_mm_movemask_epi8(_mm_cmpeq_epi8(cells, _mm_set1_epi8(static_cast<char>(fire_)))) & 7) == 7;
}

FastSpin FastMachine::spin() { return play(plain_, true); }

FastSpin FastMachine::freeSpin() { return play(free_, false); }

FastSpin FastMachine::play(const ReelFaces& faces, bool withBigWin) {
    // Four words give sixteen 16-bit draws: the fifteen cells and the big-win
    // draw, without a branch per draw.
    bool bigWin = false;
    bool hit;
    if (vectorDraw_) {
        hit = spinLanesAvx2(faces, withBigWin, bigWin);
    } else {
        // A braced list is evaluated from left to right, which gives the same word order as the
        // vector path.
        const std::uint64_t w[4] = {rng_.next(), rng_.next(), rng_.next(), rng_.next()};
        hit = spinLanes(faces, w, withBigWin, bigWin);
    }
    return finish(bigWin, hit);
}

// Sorts a drawn spin into three results: a big win with no grid, a feature hit with its grid for
// the caller to play out, or a plain spin with its line pay. The big win is tested first because
// hit may be true along with it.
FastSpin FastMachine::finish(bool bigWin, bool hit) {
    FastSpin out;
    if (bigWin) {
        out.bigWin = out.needsCore = true;
        return out;
    }
    if (hit) {
        out.needsCore = true;
        for (int reel = 0; reel < ReelCount; ++reel) {
            // The hidden row was not drawn, so it is handed over as 0.
            out.grid[reel][machines::HiddenRow] = 0;
            for (int row = 0; row < VisibleRows; ++row)
                out.grid[reel][machines::FirstVisibleRow + row] = cells_[reel * VisibleRows + row];
        }
        return out;
    }
    // The one-pass evaluator costs less than the branch of the pair test
    // below, which guesses wrong on about half of the grids.
    if (eval_.kind() == FastEvaluator::Kind::Avx512) {
        out.linePay = eval_.linePaySum(cells_);
        return out;
    }
    // Every line that pays starts with a paying symbol of reel 1 met on
    // reel 2 by itself or the wild: without such a pair the pay is 0 and
    // the evaluator is not asked (about half of Tavik's grids).
    std::uint32_t first = 0, second = 0;
    for (int row = 0; row < VisibleRows; ++row) {
        first |= 1u << cells_[row];
        second |= 1u << cells_[VisibleRows + row];
    }
    // A wild on the second reel continues any first symbol, so it counts as all symbols at once.
    if (second & wildBit_) second = ~0u;
    // The test ignores paylines and may let through a grid that pays 0, but it never skips one
    // that pays. First reel 2, 5, 7 against second reel 1, 5, 3 shares symbol 5 and is evaluated.
    out.linePay = (first & payingMask_ & second) != 0 ? eval_.linePaySum(cells_) : 0;
    return out;
}

namespace {

// One plain spin's figures added to the run's tallies: no branch on the pay
// (a pay of 0 adds 0.0, which leaves each sum as it was).
inline void tallyPlain(PlainTally& t, const PlainFigure* figures, std::int64_t factor, int pay) {
    // The total pay is the index, so the caller's table needs an entry for each pay a grid can
    // give, including 0.
    const PlainFigure& f = figures[pay];
    t.spins += 1;
    t.returned += pay * factor;
    t.hits += pay != 0;
    t.megaWins += f.mega;
    t.sumSq += f.square;
    t.totalSumSq += f.square;
    t.largestWin = std::max(t.largestWin, f.bets);
    ++t.buckets[f.bucket];
}

} // namespace

// Plays up to limit paid spins and stops early at the first one that needs the core. That spin is
// returned in stop and not tallied; its random words are already used, so the caller has to
// complete it rather than spin again.
void FastMachine::playPlainRun(std::int64_t limit, const PlainFigure* figures, std::int64_t factor,
                               PlainTally& tally, FastSpin& stop) {
    // Cleared first, so that after the call it tells a run that reached its limit from one that
    // was interrupted.
    stop.needsCore = false;
    // The wide loop calls the AVX2 draw directly, so it may run only when the vector draw is
    // switched on too.
    if (vectorDraw_ && eval_.kind() == FastEvaluator::Kind::Avx512) {
        playPlainRunAvx512(limit, figures, factor, tally, stop);
        return;
    }
    PlainTally t = tally;
    for (std::int64_t i = 0; i < limit; ++i) {
        const FastSpin s = spin();
        if (s.needsCore) {
            stop = s;
            break;
        }
        tallyPlain(t, figures, factor, static_cast<int>(s.linePay));
    }
    tally = t;
}

// The common spin in one loop: the vector draw, the hit test, the one-pass
// lines and the tally, with the run's tallies in registers throughout.
__attribute__((target("avx512f,avx512bw"), flatten)) void FastMachine::playPlainRunAvx512(
    std::int64_t limit, const PlainFigure* figures, std::int64_t factor, PlainTally& tally, FastSpin& stop) {
    PlainTally t = tally;
    for (std::int64_t i = 0; i < limit; ++i) {
        bool bigWin = false;
        const bool hit = spinLanesAvx2(plain_, true, bigWin);
        // finish() returns before any line evaluation in both of these cases, so no pay is
        // computed for the stopping spin.
        if (bigWin || hit) [[unlikely]] {
            stop = finish(bigWin, hit);
            break;
        }
        tallyPlain(t, figures, factor, eval_.evaluateAvx512(cells_));
    }
    // Both ways out of the loop pass here, so the spins played before a stop are kept.
    tally = t;
}

} // namespace sim
