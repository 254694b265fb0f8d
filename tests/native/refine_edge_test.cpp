// The edge work on cut-outs of known truth that a plain flood fill left with a fringe, and its
// behaviour a caller sees: the matte found, the width, the shrink, the range, and what never
// changes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "cutout_truth.h"
#include "real_cutouts.h"
#include "refine_edge.h"

namespace {

constexpr ArgbValue kInk = 0xFF203040u;
constexpr ArgbValue kClear = 0x00FFFFFFu;  // transparent, the white it was cut from kept
constexpr double kHaloShare = 0.10;        // of the fringe's halo, at most this is left
constexpr double kPhotographShare = 0.85;  // of the fringe's halo, on a photograph cut out
constexpr double kShadowShare = 0.5;       // of the fringe's halo, on an icon with a soft shadow

PixelRows RowsOf(std::vector<ArgbValue>& pixels, std::uint32_t width)
{
    return PixelRows{pixels.data(), static_cast<std::ptrdiff_t>(width * sizeof(ArgbValue))};
}

ArgbValue MatteOf(CutoutCase& cutout)
{
    const ImageSize size = cutout.truthCase.size;
    return FindMatte(RowsOf(cutout.cutout, size.width), size, WholeOf(size));
}

int Channel(ArgbValue value, int shift) { return static_cast<int>((value >> shift) & 0xFFu); }

// The largest difference of two colours over red, green and blue.
int ColourDistance(ArgbValue a, ArgbValue b)
{
    int worst = 0;
    for (const int shift : {16, 8, 0})
        worst = std::max(worst, std::abs(Channel(a, shift) - Channel(b, shift)));
    return worst;
}

// True for the real cut-outs drawn with anti-aliased outlines and the photographs: the ones
// whose whole edge lies within the starting width, where the edge work is measured.
bool DrawingOrPhotograph(const TruthCase& real)
{
    for (const char* name : {"penguin_icon", "penguin_outlined", "ladybird_legs", "kiwi_photo", "ginger_photo"}) {
        if (real.name.rfind(name, 0) == 0)
            return true;
    }
    return false;
}

// pixels, a picture of size, with the edge work's result put in.
std::vector<ArgbValue> RefinedPicture(std::vector<ArgbValue> pixels, ImageSize size, const RefineEdgeOptions& options)
{
    ColourKeyResult result;
    EXPECT_TRUE(RefineEdge(RowsOf(pixels, size.width), size, options, result));
    EXPECT_EQ(result.pixels.size(), result.changed.PixelCount());
    const ImageRect& r = result.changed;
    for (std::uint32_t y = 0; y < r.height; ++y)
        std::copy_n(result.pixels.data() + std::size_t{y} * r.width, r.width,
                    pixels.data() + std::size_t{r.y + y} * size.width + r.x);
    return pixels;
}

// A square of ink on a transparent picture: its outermost ring half white, the next a quarter
// white, as a fill leaves an anti-aliased edge cut out of white.
struct FringedSquare {
    static constexpr std::uint32_t kSide = 40;
    static constexpr std::uint32_t kFirst = 10;
    static constexpr std::uint32_t kEnd = 30;
    std::vector<ArgbValue> pixels;

    FringedSquare() : pixels(kSide * kSide, kClear)
    {
        for (std::uint32_t y = kFirst; y < kEnd; ++y)
            for (std::uint32_t x = kFirst; x < kEnd; ++x)
                At(x, y) = MixedWithWhite(kInk, std::min({x - kFirst, y - kFirst, kEnd - 1 - x, kEnd - 1 - y}));
    }
    static ArgbValue MixedWithWhite(ArgbValue ink, std::uint32_t ring)
    {
        const int white = ring == 0 ? 128 : ring == 1 ? 64 : 0;  // of 256
        ArgbValue value = kOpaqueBlack;
        for (const int shift : {16, 8, 0})
            value |= static_cast<ArgbValue>((Channel(ink, shift) * (256 - white) + 255 * white) / 256) << shift;
        return value;
    }
    ArgbValue& At(std::uint32_t x, std::uint32_t y) { return pixels[y * kSide + x]; }

    std::vector<ArgbValue> Refined(std::uint32_t width, std::uint32_t shrink, const ImageRect& area = {0, 0, kSide, kSide})
    {
        RefineEdgeOptions options;
        options.width = width;
        options.shrink = shrink;
        options.area = area;
        return RefinedPicture(pixels, ImageSize{kSide, kSide}, options);
    }
};

constexpr ArgbValue kGreen = kOpaqueBlack | kGreenKey;

// Ink mixed with the green by share.
ArgbValue InkOverGreen(double share)
{
    ArgbValue value = kOpaqueBlack;
    for (const int shift : {16, 8, 0}) {
        const double level = share * Channel(kInk, shift) + (1.0 - share) * Channel(kGreen, shift);
        value |= static_cast<ArgbValue>(std::lround(level)) << shift;
    }
    return value;
}

// A picture cut out of green whose edge is soft: transparent green before column kSoftFirst,
// then ink mixed with the green by the shares of kSoftRamp, then inside to the right side.
constexpr ImageSize kSoftSize{20, 12};
constexpr std::uint32_t kSoftFirst = 4;
constexpr double kSoftRamp[] = {0.3, 0.55, 0.7, 0.8};

std::vector<ArgbValue> SoftEdge(ArgbValue inside)
{
    std::vector<ArgbValue> pixels(std::size_t{kSoftSize.width} * kSoftSize.height, kGreen & 0x00FFFFFFu);
    for (std::uint32_t y = 0; y < kSoftSize.height; ++y)
        for (std::uint32_t x = kSoftFirst; x < kSoftSize.width; ++x) {
            const std::size_t step = x - kSoftFirst;
            pixels[y * kSoftSize.width + x] = step < std::size(kSoftRamp) ? InkOverGreen(kSoftRamp[step]) : inside;
        }
    return pixels;
}

}  // namespace

// Logos and thin strokes on white, mid grey and a saturated green, cut out by a flood fill:
// the matte found is the key, at most a tenth of the fringe's halo is left, nothing farther
// in than the edge changes and nothing transparent gains alpha. The "remove matte" formula
// changes nothing there: a fill's rim is opaque.
TEST(RefineEdgeTruth, FloodFillFringesAreCleanedOnEveryKey)
{
    for (const TruthScene scene : {TruthScene::kLogo, TruthScene::kStrokes}) {
        const TruthLayer layer = DrawTruthLayer(scene);
        for (const ArgbValue key : {kWhiteKey, kGreyKey, kGreenKey}) {
            CutoutCase cutout = FloodCutout(Flattened(layer, key));
            SCOPED_TRACE(cutout.truthCase.name);
            const ArgbValue matte = MatteOf(cutout);
            EXPECT_EQ(matte, kOpaqueBlack | key);
            const CutoutMeasures before = MeasureCutout(cutout, cutout.cutout, kDefaultEdgeWidth);
            const CutoutMeasures after = MeasureCutout(cutout, Refined(cutout, WholeCutout(cutout, matte)),
                                                       kDefaultEdgeWidth);
            EXPECT_GT(before.halo, 2000u);
            EXPECT_LE(after.halo, kHaloShare * before.halo);
            EXPECT_EQ(after.insideChanged, 0u);
            EXPECT_EQ(after.backgroundGained, 0u);
            EXPECT_EQ(RemoveMatte(cutout.cutout, matte), cutout.cutout);
        }
    }
}

// Thin diagonal lines have no pixel beyond the edge near them: their colour is looked for
// farther along them, where they are better covered, on every key.
TEST(RefineEdgeTruth, StrokesThinnerThanTheEdgeFindTheirColourFartherAlong)
{
    constexpr std::size_t kMostHalo = 440;
    const TruthLayer layer = DrawTruthLayer(TruthScene::kStrokes);
    for (const ArgbValue key : {kWhiteKey, kGreyKey, kGreenKey}) {
        CutoutCase cutout = FloodCutout(Flattened(layer, key));
        SCOPED_TRACE(cutout.truthCase.name);
        const CutoutMeasures after = MeasureCutout(cutout, Refined(cutout, WholeCutout(cutout, kOpaqueBlack | key)),
                                                   kDefaultEdgeWidth);
        EXPECT_LE(after.halo, kMostHalo);
        EXPECT_EQ(after.insideChanged, 0u);
        EXPECT_EQ(after.backgroundGained, 0u);
    }
}

// An edge mixed with the green over more pixels than the near look spans has no fully covered
// pixel near it: the outermost pixel's alpha comes from the flat ink a little farther in, not
// from the most covered mix near it. Where that flat patch is itself a mix, a lone darker
// pixel beside it, as a photograph's texture has, does not take its place.
TEST(RefineEdgeSoftEdge, AlphaComesFromAFlatPatchPastTheNearLookNotFromALonePixel)
{
    constexpr std::uint32_t kRow = kSoftSize.height / 2;
    constexpr std::size_t kOuter = kRow * kSoftSize.width + kSoftFirst;
    RefineEdgeOptions options;
    options.matte = kGreen;
    options.area = WholeOf(kSoftSize);
    const ArgbValue outer = RefinedPicture(SoftEdge(kInk), kSoftSize, options)[kOuter];
    EXPECT_NEAR(static_cast<int>(outer >> 24), std::lround(255 * kSoftRamp[0]), 2);
    EXPECT_LE(ColourDistance(outer, kInk), 3);

    // Flat past the ramp at a share of 0.9, one pixel of ink inside that.
    constexpr double kPatchShare = 0.9;
    std::vector<ArgbValue> textured = SoftEdge(InkOverGreen(kPatchShare));
    textured[kOuter + std::size(kSoftRamp) + 1] = kInk;
    const ArgbValue beside = RefinedPicture(textured, kSoftSize, options)[kOuter];
    EXPECT_NEAR(static_cast<int>(beside >> 24), std::lround(255 * kSoftRamp[0] / kPatchShare), 2);
}

// The real cut-outs, flattened on each key and cut out by a flood fill: the matte found is the
// key, nothing farther in than the edge changes and nothing transparent gains alpha, on every
// case. The drawings with anti-aliased outlines, soft ones too, keep at most a tenth of the
// fringe's halo; the photographs keep at most 85% of it, a lighter rim of their own staying as
// it is and their outermost ring lit as the ring inside it, and an icon with a soft shadow half;
// the soft sprite, the glow and the chalk do not yet (the benchmark prints them all). The
// matte is found even where the cut-out kept the shadow's faint colours next to its white.
TEST(RefineEdgeTruth, RealCutoutsFindTheKeyAndKeepTheirInside)
{
    const std::set<std::string> drawings = {"penguin_icon on FFFFFF",     "penguin_icon on 808080",
                                            "penguin_icon on 00B140",     "penguin_outlined on FFFFFF",
                                            "penguin_outlined on 808080", "penguin_outlined on 00B140",
                                            "ladybird_legs on FFFFFF",    "ladybird_legs on 808080",
                                            "ladybird_legs on 00B140"};
    std::size_t measured = 0, photographs = 0;
    for (const TruthCase& real : RealCases()) {
        CutoutCase cutout = FloodCutout(real);
        SCOPED_TRACE(real.name);
        const ArgbValue matte = MatteOf(cutout);
        EXPECT_EQ(matte, kOpaqueBlack | real.key);
        const CutoutMeasures after = MeasureCutout(cutout, Refined(cutout, WholeCutout(cutout, matte)),
                                                   kDefaultEdgeWidth);
        EXPECT_EQ(after.insideChanged, 0u);
        EXPECT_EQ(after.backgroundGained, 0u);
        const std::size_t fringe = MeasureCutout(cutout, cutout.cutout, kDefaultEdgeWidth).halo;
        if (drawings.count(real.name)) {
            EXPECT_LE(after.halo, kHaloShare * fringe);
            ++measured;
        }
        if (real.name.rfind("kiwi_photo", 0) == 0 || real.name.rfind("ginger_photo", 0) == 0) {
            EXPECT_LE(after.halo, kPhotographShare * fringe);
            ++photographs;
        }
        // A soft shadow's faint pixels at the edge stay a faint shadow, not a light rim.
        if (real.name.rfind("folder_shadow", 0) == 0)
            EXPECT_LE(after.halo, kShadowShare * fringe);
    }
    EXPECT_EQ(measured, drawings.size());
    EXPECT_EQ(photographs, 6u);
}

// The real cut-outs as an automatic remover leaves them: the alpha right, the colour the
// picture's they were cut from, its part-transparent edge still mixed with the key. Their alpha
// holds the key's share already, so 縁を整える takes the key out of their colour only: no case
// comes out worse than it came, and the drawings and photographs keep a tenth of their halo at
// most, where taking the share into the alpha again thinned every edge (their halo summed
// 18,387 before, 20,557 after; now 1,076).
TEST(RefineEdgeTruth, ARemoversCutOutKeepsItsAlphaAndLosesTheKeysColour)
{
    constexpr double kRemoverShare = 0.1;
    std::size_t before = 0, after = 0;
    for (const TruthCase& real : RealCases()) {
        CutoutCase cutout = RemoverCutout(real);
        SCOPED_TRACE(real.name);
        const ArgbValue matte = MatteOf(cutout);
        EXPECT_EQ(matte, kOpaqueBlack | real.key);
        const std::size_t came = MeasureCutout(cutout, cutout.cutout, kDefaultEdgeWidth).halo;
        const std::vector<ArgbValue> refined = Refined(cutout, WholeCutout(cutout, matte));
        const std::size_t left = MeasureCutout(cutout, refined, kDefaultEdgeWidth).halo;
        EXPECT_LE(left, came);
        if (DrawingOrPhotograph(real)) {
            before += came;
            after += left;
        }
    }
    EXPECT_GT(before, 0u);
    EXPECT_LE(after, kRemoverShare * before);
}

// A cut-out whose edge is soft already, as a careful hand or a remover leaves it, has no
// opaque rim of the old background: its opaque pixels are the subject's own and stay, whatever
// matte the picture offers. The real cut-outs as they are, through 縁を整える with the matte
// found: no opaque pixel changes but the ladybird's, whose black legs' soft edge reads as a
// feather of the black its transparent pixels offer as the matte (before, 4,502 changed in
// four of them, 1,821 of those the ladybird's); the halo summed over the nine is 4,959 where
// it was 7,740.
TEST(RefineEdgeTruth, ACutOutWhoseEdgeIsSoftAlreadyKeepsItsOpaquePixels)
{
    constexpr std::size_t kMostHalo = 5160;  // two thirds of what was left before
    std::size_t halo = 0;
    for (const TruthCase& real : RealCases()) {
        if (real.key != kWhiteKey)
            continue;  // the truth is the same on every key
        SCOPED_TRACE(real.name);
        CutoutCase cutout{real, real.truth};
        const ArgbValue matte = MatteOf(cutout);
        const std::vector<ArgbValue> refined = Refined(cutout, WholeCutout(cutout, matte));
        std::size_t opaqueChanged = 0;
        for (std::size_t i = 0; i < refined.size(); ++i)
            opaqueChanged += cutout.cutout[i] >> 24 == 0xFF && refined[i] != cutout.cutout[i];
        if (real.name.rfind("ladybird_legs", 0) != 0)
            EXPECT_EQ(opaqueChanged, 0u);
        halo += MeasureCutout(cutout, refined, kDefaultEdgeWidth).halo;
    }
    EXPECT_LE(halo, kMostHalo);
}

// The real cut-outs as a feathered fill leaves them: the cleared background within two pixels
// of the subject kept at two thirds and a third of its alpha, in the key's colour. Those
// pixels are the matte itself, no mix of the subject at their own alpha: 縁を整える clears them
// (at most a tenth keep an alpha above 8; taken as mixes at their own alpha, every one was kept)
// and leaves at most half the halo the drawings and photographs came with. The fill's opaque
// rim lies behind the feather: with an edge of 4 it is cleaned too, and at most a seventh of
// the halo is left (a soft outermost ring once kept every opaque pixel: 31% was left).
TEST(RefineEdgeTruth, AFeatheredFillsCutOutLosesItsFeatherOfTheKey)
{
    constexpr double kFeatherKept = 0.1, kHaloLeft = 0.5, kWideHaloLeft = 1.0 / 7;
    constexpr std::uint32_t kWideEdge = 4;
    std::size_t feather = 0, kept = 0, came = 0, left = 0, leftWide = 0;
    for (const TruthCase& real : RealCases()) {
        if (!DrawingOrPhotograph(real))
            continue;
        SCOPED_TRACE(real.name);
        CutoutCase cutout = FeatheredCutout(real);
        const ArgbValue matte = MatteOf(cutout);
        EXPECT_EQ(matte, kOpaqueBlack | real.key);
        const std::vector<ArgbValue> refined = Refined(cutout, WholeCutout(cutout, matte));
        for (std::size_t i = 0; i < refined.size(); ++i) {
            if (real.truth[i] >> 24 == 0 && cutout.cutout[i] >> 24 > 0) {
                ++feather;
                kept += refined[i] >> 24 > 8;
            }
        }
        came += MeasureCutout(cutout, cutout.cutout, kDefaultEdgeWidth).halo;
        left += MeasureCutout(cutout, refined, kDefaultEdgeWidth).halo;
        RefineEdgeOptions wide = WholeCutout(cutout, matte);
        wide.width = kWideEdge;
        leftWide += MeasureCutout(cutout, Refined(cutout, wide), kWideEdge).halo;
    }
    EXPECT_GT(feather, 0u);
    EXPECT_LE(kept, kFeatherKept * feather);
    EXPECT_LE(left, kHaloLeft * came);
    EXPECT_LE(leftWide, kWideHaloLeft * came);
}

// With the transparent pixels' colour wiped, as many writers of PNGs do, the matte comes from
// the edge alone: where a subject of several colours meets it, within a level of the key.
TEST(RefineEdgeMatte, FoundFromTheEdgeAloneWhenTheTransparentColourIsWiped)
{
    constexpr std::size_t kKeptEvery = 50;
    const TruthLayer logo = DrawTruthLayer(TruthScene::kLogo);
    for (const ArgbValue key : {kWhiteKey, kGreyKey, kGreenKey}) {
        CutoutCase cutout = FloodCutout(Flattened(logo, key));
        SCOPED_TRACE(cutout.truthCase.name);
        const std::vector<ArgbValue> kept = cutout.cutout;
        for (ArgbValue& pixel : cutout.cutout)
            pixel = pixel >> 24 ? pixel : 0;
        EXPECT_LE(ColourDistance(MatteOf(cutout), key), 1);
        // Wiped black but for a few that kept their colour: black is still no background.
        for (std::size_t i = 0; i < kept.size(); i += kKeptEvery)
            cutout.cutout[i] = kept[i];
        EXPECT_LE(ColourDistance(MatteOf(cutout), key), 1);
    }
    // No transparent part, or none in the area: nothing to measure, white.
    std::vector<ArgbValue> opaque(16 * 16, kInk);
    EXPECT_EQ(FindMatte(RowsOf(opaque, 16), ImageSize{16, 16}, ImageRect{0, 0, 16, 16}), kOpaqueWhite);
    EXPECT_EQ(FindMatte(RowsOf(opaque, 16), ImageSize{16, 16}, ImageRect{20, 20, 4, 4}), kOpaqueWhite);
}

// A sprite drawn without anti-aliasing, its pixels of many colours and darker towards its rim,
// cut out of grey or green: its rim is no mix, though it leads to black, and the transparent
// pixels kept the key alone. One
// colour other than black or white is no writer's wipe: it is the matte (before, a colour of
// the sprite's or black).
TEST(RefineEdgeMatte, OneKeptColourOtherThanBlackOrWhiteIsTheMatte)
{
    constexpr std::uint32_t kSide = 48, kRadius = 16;
    constexpr int kShadedFrom = (kRadius - 3) * (kRadius - 3);
    for (const ArgbValue key : {kGreyKey, kGreenKey}) {
        std::vector<ArgbValue> sprite(kSide * kSide, key);
        std::uint32_t seed = 7;
        for (std::uint32_t y = 0; y < kSide; ++y) {
            for (std::uint32_t x = 0; x < kSide; ++x) {
                seed = seed * 1103515245u + 12345u;
                const int dx = int(x) - int(kSide / 2), dy = int(y) - int(kSide / 2);
                const int reach = dx * dx + dy * dy;
                const ArgbValue colour = 0x404040u + ((seed >> 8) & 0x7F7F7Fu);
                if (reach <= int(kRadius * kRadius))  // shaded darker towards its rim
                    sprite[y * kSide + x] = kOpaqueBlack | (reach < kShadedFrom ? colour : (colour >> 2) & 0x3F3F3Fu);
            }
        }
        SCOPED_TRACE(key);
        EXPECT_EQ(FindMatte(RowsOf(sprite, kSide), ImageSize{kSide, kSide}, ImageRect{0, 0, kSide, kSide}),
                  kOpaqueBlack | key);
    }
}

// A dark square with a wide glow, cut out by a fill that took the glow's faint tail (1 to 8
// levels off the key) with the flat background: the tail's pixels outnumber the key's, but no
// one level of it does. The matte is the key exactly (before, the middle of the tail).
TEST(RefineEdgeMatte, AGlowsFaintTailTheFillTookLeavesTheKeyExact)
{
    constexpr int kSide = 48, kSquareFrom = 16, kSquareTo = 32, kGlowFrom = 13, kTolerance = 8;
    for (const ArgbValue key : {kWhiteKey, kGreyKey, kGreenKey}) {
        std::vector<ArgbValue> cutout(kSide * kSide);
        for (int y = 0; y < kSide; ++y) {
            for (int x = 0; x < kSide; ++x) {
                const int ring = std::max({kSquareFrom - x, x - (kSquareTo - 1), kSquareFrom - y, y - (kSquareTo - 1)});
                const int glow = std::max(0, kGlowFrom - ring);  // levels darker than the key
                ArgbValue colour = kOpaqueBlack;
                for (const int shift : {16, 8, 0})
                    colour |= static_cast<ArgbValue>(std::max(0, Channel(key, shift) - glow)) << shift;
                const bool cleared = ring > 0 && glow <= kTolerance;
                cutout[y * kSide + x] = ring <= 0 ? kInk : cleared ? colour & kColourBits : colour;
            }
        }
        SCOPED_TRACE(key);
        EXPECT_EQ(FindMatte(RowsOf(cutout, kSide), ImageSize{kSide, kSide}, ImageRect{0, 0, kSide, kSide}),
                  kOpaqueBlack | key);
    }
}

// The real cut-outs over each key, their transparent pixels wiped to transparent black or
// white as most tools save them: the matte comes from the edge and lies within a few levels
// of the key. The photographs and the soft sprite on grey and green, and the glow on grey, do
// not yet: their rims are too little mixed to point at the key. Nor does the icon with a soft
// shadow: its rim was mixed with the key darkened by the shadow, which is what it points at.
TEST(RefineEdgeMatte, RealCutoutsWipedBlackOrWhiteFindTheKey)
{
    constexpr int kLevels = 4;
    const std::set<std::string> unresolved = {"kiwi_photo on 808080",      "kiwi_photo on 00B140",
                                              "ginger_photo on 808080",    "mushroom_sprite on 808080",
                                              "mushroom_sprite on 00B140", "sun_glow on 808080",
                                              "folder_shadow on FFFFFF",   "folder_shadow on 808080",
                                              "folder_shadow on 00B140"};
    const std::vector<TruthCase> reals = RealCases();
    std::size_t measured = 0;
    for (const TruthCase& real : reals) {
        if (unresolved.count(real.name))
            continue;
        const CutoutCase cutout = FloodCutout(real);
        for (const ArgbValue wiped : {0x00000000u, 0x00FFFFFFu}) {
            CutoutCase wipedCutout = WipedCutout(cutout, wiped);
            SCOPED_TRACE(real.name + (wiped ? ", wiped white" : ", wiped black"));
            EXPECT_LE(ColourDistance(MatteOf(wipedCutout), real.key), kLevels);
            ++measured;
        }
    }
    EXPECT_EQ(measured, 2 * (reals.size() - unresolved.size()));
}

// A sprite drawn with a dark outline, lighter inside: its rim, the outline mixed with the key,
// is darker than the subject behind it, as a mix of the inside with black would be. The fill
// kept the flat background it cleared and the near-key mixes its tolerance took, so that
// colour is the matte (before, black on white). So it is where the fill took the key alone and
// kept nothing else: one colour neither black nor white is no writer's wipe, and a rim leading
// to black behind white is a dark outline far likelier than a picture cut out of black and
// wiped white (before, black over white).
TEST(RefineEdgeMatte, AClearedFlatBackgroundIsTheMatteBehindADarkOutline)
{
    constexpr double kOutlinedShare = 0.3;  // of the fringe's halo, at most this is left
    TruthLayer layer;
    ASSERT_TRUE(LoadCutout("reindeer_outlined.png", layer));
    for (const ArgbValue key : {kWhiteKey, kGreyKey, kGreenKey}) {
      for (const std::uint32_t tolerance : {kFloodTolerance, 0u}) {
        CutoutCase cutout = FloodCutout(Flattened(layer, key), tolerance);
        SCOPED_TRACE(cutout.truthCase.name + " cut at tolerance " + std::to_string(tolerance));
        const ArgbValue matte = MatteOf(cutout);
        EXPECT_EQ(matte, kOpaqueBlack | key);
        const CutoutMeasures after = MeasureCutout(cutout, Refined(cutout, WholeCutout(cutout, matte)),
                                                   kDefaultEdgeWidth);
        EXPECT_LE(after.halo, kOutlinedShare * MeasureCutout(cutout, cutout.cutout, kDefaultEdgeWidth).halo);
        EXPECT_EQ(after.insideChanged, 0u);
      }
    }
}

// A small sprite shaded in greys, its rim half mixed with the key: every line from the greys
// behind the rim through it leads on to white, but those from a grey of the shading, not the
// rim's own, miss white by a little more than a light grey nearer the rim. Over white, white is
// the matte (before, a grey 27 levels off it), whether the transparent pixels kept it or were
// wiped to black or white; over grey and green, the key the fill kept. (Wiped, those two still
// read as black or white, as some of the real cut-outs do.)
TEST(RefineEdgeMatte, ASpriteShadedInGreysHalfMixedWithWhiteFindsWhite)
{
    TruthLayer layer;
    ASSERT_TRUE(LoadCutout("penguin_shaded_sprite.png", layer));
    for (const ArgbValue key : {kWhiteKey, kGreyKey, kGreenKey}) {
        CutoutCase cutout = FloodCutout(Flattened(layer, key));
        SCOPED_TRACE(cutout.truthCase.name);
        EXPECT_EQ(MatteOf(cutout), kOpaqueBlack | key);
        if (key != kWhiteKey)
            continue;
        for (const ArgbValue wiped : {0x00000000u, 0x00FFFFFFu}) {
            CutoutCase wipedCutout = WipedCutout(cutout, wiped);
            SCOPED_TRACE(wiped ? "wiped white" : "wiped black");
            EXPECT_EQ(MatteOf(wipedCutout), kOpaqueWhite);
        }
    }
}

// Every pixel of the edge is un-mixed, the opaque rim too: its colour becomes the ink's and its
// alpha the ink's share; a pixel one step past the width stays as it was, however fringed.
TEST(RefineEdgeWidth, TheWholeWidthIsUnmixedAndNothingPastIt)
{
    FringedSquare square;
    const std::vector<ArgbValue> two = square.Refined(2, 0);
    const ArgbValue outer = two[10 * FringedSquare::kSide + 20], second = two[11 * FringedSquare::kSide + 20];
    EXPECT_LE(ColourDistance(outer, kInk), 2);
    EXPECT_NEAR(static_cast<int>(outer >> 24), 128, 2);
    EXPECT_LE(ColourDistance(second, kInk), 2);
    EXPECT_NEAR(static_cast<int>(second >> 24), 191, 2);
    EXPECT_EQ(two[20 * FringedSquare::kSide + 20], kInk);

    const std::vector<ArgbValue> one = square.Refined(1, 0);
    EXPECT_EQ(one[10 * FringedSquare::kSide + 20], outer);
    EXPECT_EQ(one[11 * FringedSquare::kSide + 20], square.At(20, 11));
    EXPECT_EQ(one[0], kClear);
}

// "縁を削る": the pixels within the shrink of the transparent part become transparent, their
// colour kept, and the edge is counted from there.
TEST(RefineEdgeShrink, ShrinkClearsFirstThenTheEdgeIsUnmixed)
{
    FringedSquare square;
    const std::vector<ArgbValue> shrunk = square.Refined(1, 1);
    for (std::uint32_t x = FringedSquare::kFirst; x < FringedSquare::kEnd; ++x)
        EXPECT_EQ(shrunk[10 * FringedSquare::kSide + x], square.At(x, 10) & 0x00FFFFFFu) << x;
    const ArgbValue second = shrunk[11 * FringedSquare::kSide + 20];
    EXPECT_LE(ColourDistance(second, kInk), 2);
    EXPECT_NEAR(static_cast<int>(second >> 24), 191, 2);
    EXPECT_EQ(shrunk[12 * FringedSquare::kSide + 20], kInk);
    // The largest shrink clears the whole 20-pixel square, and past the largest counts as it.
    const std::vector<ArgbValue> all = square.Refined(kLargestEdgeWidth, kLargestEdgeShrink + 5);
    EXPECT_TRUE(std::all_of(all.begin(), all.end(), [](ArgbValue v) { return v >> 24 == 0; }));
}

// "範囲の中だけ": only the range counts and changes. Transparent pixels outside it do not make
// an edge inside it, and a range past the image is clipped.
TEST(RefineEdgeArea, OnlyTheRangeCountsAndChanges)
{
    FringedSquare square;
    // The left half of the square's top edge, and the transparent rows above it.
    const std::vector<ArgbValue> left = square.Refined(2, 0, ImageRect{0, 0, 20, 1000});
    for (std::uint32_t y = 0; y < FringedSquare::kSide; ++y)
        for (std::uint32_t x = 20; x < FringedSquare::kSide; ++x)
            EXPECT_EQ(left[y * FringedSquare::kSide + x], square.At(x, y)) << x << ", " << y;
    EXPECT_NE(left[10 * FringedSquare::kSide + 15], square.At(15, 10));
    // Inside the square only: no transparent pixel in the range, so no edge.
    const std::vector<ArgbValue> inside = square.Refined(2, 0, ImageRect{10, 10, 20, 20});
    EXPECT_EQ(inside, square.pixels);
}

// The menu item's question: is any pixel below alpha 255.
TEST(RefineEdgeArea, TransparencyIsAnyAlphaBelowOpaque)
{
    std::vector<ArgbValue> pixels(64 * 48, kInk);
    EXPECT_FALSE(HasTransparency(RowsOf(pixels, 64), ImageSize{64, 48}));
    pixels.back() = 0xFE203040u;
    EXPECT_TRUE(HasTransparency(RowsOf(pixels, 64), ImageSize{64, 48}));
}
