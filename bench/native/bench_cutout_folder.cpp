// Both edge tools measured on a folder of cut-outs nobody here drew or tuned for: every PNG
// in it (and its folders) with its own transparent background, flattened over white, mid grey
// and green, each image's own colour and alpha being the truth. For each case: the colour work
// with clean edges and with soft fades beside the plain flood fill, all at tolerance 8 from every
// part of the background, the pixels each changes far inside the subject, and 縁を整える on the
// fill's cut-out with the matte it finds; then the sums. A case whose plain fill itself runs into
// the subject (its key colour touches the background) is printed but left out of the sums.
// With --jpeg, every second cut-out instead, flattened over white and green and saved as a JPEG
// with its colour at half resolution (4:2:0) at quality 90 and 75: the colour work with clean
// edges and with soft fades, and the plain fill, each at the tolerance the dialog opens with;
// where the truth is opaque it is the decoded input, the JPEG's noise inside not being the
// colour work's to undo.
//
//   bench_cutout_folder [--jpeg] folder...   (an icon theme's 512-pixel folder is a good one)
//
// Built natively, optimised, without sanitizers (make bench-native).
#include <algorithm>
#include <array>
#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "cutout_truth.h"
#include "real_cutouts.h"
#include "refine_edge.h"

namespace {

constexpr double kTenth = 0.1;
constexpr double kQuarter = 0.25;
constexpr int kJpegQualities[] = {90, 75};
constexpr std::size_t kJpegEvery = 2;  // every second cut-out: each makes four JPEG cases

// Sums over the cases that count.
struct Totals {
    std::size_t cases = 0, fillLeaks = 0;
    std::size_t clean = 0, soft = 0, fill = 0, fringe = 0, refined = 0;
    std::size_t cleanWide = 0, softWide = 0, fillWide = 0, cleanTenthBeside = 0;
    std::size_t cleanWorse = 0, cleanTenth = 0, refinedWorse = 0, refinedTenth = 0;
    std::size_t cleanInsideCases = 0, cleanInside = 0, softInsideCases = 0, softInside = 0;
    std::size_t matteNotKey = 0;
    std::size_t outOfReach = 0, tenthOutOfReach = 0;  // the fringe's halo 縁を整える may not touch
    std::size_t tenthOutOfReachWidest = 0;           // so at the largest edge width
};

std::vector<std::string> PngsIn(const std::string& folder)
{
    std::vector<std::string> files;
    std::error_code error;
    for (std::filesystem::recursive_directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        if (it->is_regular_file(error) && it->path().extension() == ".png")
            files.push_back(it->path().string());
    }
    std::sort(files.begin(), files.end());
    return files;
}

TruthMeasures Keyed(const TruthCase& c, const ColourKeyOptions& options)
{
    std::vector<ArgbValue> keyed;
    if (!KeyedImage(c, options, keyed))
        keyed = c.input;
    return MeasureTruth(c, keyed, true);
}

TruthMeasures Keyed(const TruthCase& c, bool softShadows)
{
    return Keyed(c, TruthOptions(c, kFloodTolerance, true, softShadows));
}

void MeasureCase(const TruthCase& c, const std::string& name, Totals& totals)
{
    const TruthMeasures clean = Keyed(c, false), soft = Keyed(c, true);
    const TruthMeasures fill = MeasureTruth(c, PlainFloodFill(c, kFloodTolerance), true);
    CutoutCase cutout = FloodCutout(c);
    const PixelRows rows{cutout.cutout.data(), static_cast<std::ptrdiff_t>(c.size.width * sizeof(ArgbValue))};
    const ArgbValue matte = FindMatte(rows, c.size, WholeOf(c.size));
    const RefineEdgeOptions options = WholeCutout(cutout, matte);
    const CutoutMeasures came = MeasureCutout(cutout, cutout.cutout, options.width);
    const std::size_t fringe = came.halo;
    const std::size_t refined = MeasureCutout(cutout, Refined(cutout, options), options.width).halo;
    const bool leaks = fill.farInsideChanged > 0;
    std::printf("%-36s %06X  clean %6zu  soft %6zu  fill %6zu  far inside %zu/%zu  |  refine %6zu -> %6zu (%6zu out of "
                "reach)  matte %06X%s\n",
                name.c_str(), c.key, clean.halo, soft.halo, fill.halo, clean.farInsideChanged, soft.farInsideChanged,
                fringe, refined, came.haloOutOfReach, matte & kColourBits,
                leaks ? "  (the fill runs into the subject)" : "");
    if (leaks) {
        ++totals.fillLeaks;
        return;
    }
    ++totals.cases;
    totals.clean += clean.halo;
    totals.soft += soft.halo;
    totals.fill += fill.halo;
    totals.fringe += fringe;
    totals.refined += refined;
    totals.cleanWorse += clean.halo > fill.halo;
    totals.cleanTenth += clean.halo <= kTenth * fill.halo;
    totals.cleanWide += clean.haloWideTranslucent;
    totals.softWide += soft.haloWideTranslucent;
    totals.fillWide += fill.haloWideTranslucent;
    totals.cleanTenthBeside += clean.halo - clean.haloWideTranslucent <= kTenth * (fill.halo - fill.haloWideTranslucent);
    totals.refinedWorse += refined > fringe;
    totals.refinedTenth += refined <= kTenth * fringe;
    totals.outOfReach += came.haloOutOfReach;
    totals.tenthOutOfReach += came.haloOutOfReach > kTenth * fringe;
    totals.tenthOutOfReachWidest +=
        MeasureCutout(cutout, cutout.cutout, kLargestEdgeWidth).haloOutOfReach > kTenth * fringe;
    totals.cleanInsideCases += clean.farInsideChanged > 0;
    totals.cleanInside += clean.farInsideChanged;
    totals.softInsideCases += soft.farInsideChanged > 0;
    totals.softInside += soft.farInsideChanged;
    totals.matteNotKey += (matte & kColourBits) != c.key;
}

// Sums over the JPEG cases that count.
struct JpegTotals {
    std::size_t cases = 0, fillLeaks = 0, opensAbove = 0, tolerances = 0;
    std::size_t clean = 0, soft = 0, fill = 0, cleanQuarter = 0, softQuarter = 0;
    std::size_t cleanInside = 0, softInside = 0;
    std::size_t cleanLeft = 0, softLeft = 0, fillLeft = 0;  // background above alpha 8
    std::size_t trueAlpha = 0, trueAlphaQuarter = 0;  // the decoded colour unmixed at the truth's alpha
    std::size_t cleanWide = 0;                         // clean edges' halo on broad part-transparent areas
};

void MeasureJpegCase(const TruthCase& c, const std::string& name, int quality, JpegTotals& totals)
{
    const ColourKeyOptions opening = OpeningOptions(c, true, false);
    const TruthMeasures clean = Keyed(c, opening), soft = Keyed(c, OpeningOptions(c, true, true));
    const TruthMeasures fill = MeasureTruth(c, PlainFloodFill(c, opening.tolerance), true);
    const std::size_t trueAlpha = MeasureTruth(c, UnmixedAtTruthAlpha(c), true).halo;
    const bool leaks = fill.farInsideChanged > 0;
    std::printf("%-36s %06X q%d T=%-2u  clean %6zu far %6zu bg %5zu  soft %6zu far %6zu bg %5zu  fill %6zu bg %5zu  "
                "at the truth's alpha %6zu%s\n",
                name.c_str(), c.key, quality, opening.tolerance, clean.halo, clean.farInsideChanged,
                clean.backgroundAbove8, soft.halo, soft.farInsideChanged, soft.backgroundAbove8, fill.halo,
                fill.backgroundAbove8, trueAlpha, leaks ? "  (the fill runs into the subject)" : "");
    if (leaks) {
        ++totals.fillLeaks;
        return;
    }
    ++totals.cases;
    totals.opensAbove += opening.tolerance > kDefaultTolerance;
    totals.tolerances += opening.tolerance;
    totals.clean += clean.halo;
    totals.soft += soft.halo;
    totals.fill += fill.halo;
    totals.cleanQuarter += clean.halo <= kQuarter * fill.halo;
    totals.softQuarter += soft.halo <= kQuarter * fill.halo;
    totals.cleanInside += clean.farInsideChanged;
    totals.softInside += soft.farInsideChanged;
    totals.cleanLeft += clean.backgroundAbove8;
    totals.softLeft += soft.backgroundAbove8;
    totals.fillLeft += fill.backgroundAbove8;
    totals.trueAlpha += trueAlpha;
    totals.cleanWide += clean.haloWideTranslucent;
    totals.trueAlphaQuarter += trueAlpha > kQuarter * fill.halo;
}

void PrintJpegTotals(const JpegTotals& t)
{
    std::printf("\n%zu JPEG cases counted (%zu more where the plain fill runs into the subject); the dialog opens "
                "above 8 on %zu, at %.1f on average:\n",
                t.cases, t.fillLeaks, t.opensAbove, t.cases ? double(t.tolerances) / double(t.cases) : 0.0);
    std::printf("  halo summed: clean edges %zu, soft fades %zu, plain fill %zu; within a quarter of the fill's: "
                "clean edges %zu cases, soft fades %zu\n",
                t.clean, t.soft, t.fill, t.cleanQuarter, t.softQuarter);
    std::printf("    of clean edges', part transparent and farther than 3 pixels from alpha 0: %zu\n", t.cleanWide);
    std::printf("  were every alpha the truth's, the decoded colour unmixed at it would leave %zu, more than a "
                "quarter of the fill's in %zu cases\n",
                t.trueAlpha, t.trueAlphaQuarter);
    std::printf("  changed far inside: clean edges %zu, soft fades %zu\n", t.cleanInside, t.softInside);
    std::printf("  background left above alpha 8: clean edges %zu, soft fades %zu, plain fill %zu\n", t.cleanLeft,
                t.softLeft, t.fillLeft);
}

// True when the layer has a transparent pixel and an opaque one: a cut-out.
bool IsCutout(const TruthLayer& layer)
{
    const auto alphaIs = [&layer](double alpha) {
        return std::any_of(layer.premultiplied.begin(), layer.premultiplied.end(),
                           [alpha](const std::array<double, 4>& pixel) { return pixel[3] == alpha; });
    };
    return alphaIs(0.0) && alphaIs(1.0);
}

void PrintTotals(const Totals& t)
{
    std::printf("\n%zu cases counted (%zu more where the plain fill runs into the subject):\n", t.cases, t.fillLeaks);
    std::printf("  halo summed: clean edges %zu, soft fades %zu, plain fill %zu\n", t.clean, t.soft, t.fill);
    std::printf("  clean edges: %zu cases with more halo than the fill, %zu within a tenth of it\n", t.cleanWorse,
                t.cleanTenth);
    std::printf("    of it part transparent and farther than 3 pixels from alpha 0 (broad shadows, glows, glass): "
                "clean edges %zu, soft fades %zu, plain fill %zu; the rest of clean edges' within a tenth of the "
                "rest of the fill's in %zu cases\n",
                t.cleanWide, t.softWide, t.fillWide, t.cleanTenthBeside);
    std::printf("  changed far inside: clean edges %zu cases (%zu pixels), soft fades %zu cases (%zu pixels)\n",
                t.cleanInsideCases, t.cleanInside, t.softInsideCases, t.softInside);
    std::printf("  縁を整える: halo summed %zu -> %zu; %zu cases worse than the fringe, %zu within a tenth; "
                "matte not the key in %zu\n",
                t.fringe, t.refined, t.refinedWorse, t.refinedTenth, t.matteNotKey);
    std::printf("    of the fringe's halo, %zu pixels lie where 縁を整える may not change a pixel (alpha 0 in the "
                "cut-out, or beyond the edge width); within reach %zu -> %zu; in %zu cases a tenth of the fringe's "
                "halo is out of reach (%zu at the largest width, %u)\n",
                t.outOfReach, t.fringe - t.outOfReach, t.refined - t.outOfReach, t.tenthOutOfReach,
                t.tenthOutOfReachWidest, kLargestEdgeWidth);
}

}  // namespace

int main(int argc, char** argv)
{
    std::vector<std::string> folders(argv + 1, argv + argc);
    const bool jpeg = !folders.empty() && folders.front() == "--jpeg";
    if (jpeg)
        folders.erase(folders.begin());
    if (folders.empty())
        std::printf("bench_cutout_folder: give it folders of cut-outs (PNGs with a transparent background).\n");
    Totals totals;
    JpegTotals jpegTotals;
    for (const std::string& folder : folders) {
        const std::vector<std::string> files = PngsIn(folder);
        if (files.empty()) {
            std::printf("No PNGs in %s: nothing to measure there.\n", folder.c_str());
            continue;
        }
        if (jpeg)
            std::printf("Every second cut-out in %s as a 4:2:0 JPEG, at the tolerance the dialog opens with:\n",
                        folder.c_str());
        else
            std::printf("Cut-outs in %s, tolerance 8, connected from every part of the background:\n", folder.c_str());
        for (std::size_t k = 0; k < files.size(); k += jpeg ? kJpegEvery : 1) {
            TruthLayer layer;
            if (!LoadLayer(files[k], layer) || !IsCutout(layer))
                continue;
            const std::string name = std::filesystem::path(files[k]).filename().string();
            for (const ArgbValue key : {kWhiteKey, kGreyKey, kGreenKey}) {
                const TruthCase c = Flattened(layer, key);
                if (c.starts.empty())
                    continue;
                if (!jpeg) {
                    MeasureCase(c, name, totals);
                    continue;
                }
                if (key == kGreyKey)
                    continue;
                for (const int quality : kJpegQualities)
                    MeasureJpegCase(WithDecodedInside(AsJpeg(c, quality, true)), name, quality, jpegTotals);
            }
        }
    }
    if (totals.cases + totals.fillLeaks > 0)
        PrintTotals(totals);
    if (jpegTotals.cases + jpegTotals.fillLeaks > 0)
        PrintJpegTotals(jpegTotals);
    return 0;
}
