// cupidore: the app in a window, or headless on the virtual clock running a driver script.
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <memory>
#include <optional>
#include <string>

#include "app/CupidoreMain.hpp"
#include "app/Game.hpp"
#include "app/GameContext.hpp"
#include "app/modules/language/model/LanguageChooser.hpp"
#include "app/modules/resources/model/EmbedAssets.hpp"
#include "app/modules/screenmanager/model/ScreenManagerModel.hpp"
#include "app/modules/share/NamesLink.hpp"
#include "app/services/core/PlatformList.hpp"
#include "app/services/core/QuentaConfig.hpp"
#include "platform/automation/Driver.hpp"
#include "platform/device/Files.hpp"
#include "platform/device/Log.hpp"
#include "platform/device/MotionPreference.hpp"
#include "platform/device/PicturesFolder.hpp"
#include "platform/device/Random.hpp"
#include "platform/media/Gallery.hpp"
#include "platform/sdk/analytics/GoogleAnalyticsSdk.hpp"

namespace {

struct Options {
    bool headless = false;
    bool fullscreen = false;
    bool reducedMotion = false;
    int width = 540, height = 960;
    bool sizeGiven = false;
    std::string script, out = "out", log, assets, configUrl, analyticsUrl, data, gallery, pictures, lang;
    std::optional<std::string> names;
    std::optional<std::uint64_t> seed;
};

const char* kUsage =
    "usage: cupidore [--headless] [--size WxH] [--fullscreen] [--script FILE] [--out DIR]\n"
    "                [--seed N] [--log FILE] [--assets DIR] [--config-url URL]\n"
    "                [--analytics-url URL] [--data DIR] [--gallery FILE|DIR] [--lang CODE]\n"
    "                [--names A,B] [--pictures DIR] [--reduced-motion]\n"
    "       cupidore --help | --version\n";

const char* kOptions =
    "\n"
    "Measures, for fun, how well two people match: from two names, two palms or two photos.\n"
    "Without options it opens in a window.\n"
    "\n"
    "options:\n"
    "  --headless           no window: a software renderer on a virtual clock (1/60 s a frame)\n"
    "  --size WxH           the screen in device pixels (default: a window about 80 % of\n"
    "                       the display's height; headless 540x960)\n"
    "  --fullscreen         the whole screen, in a window\n"
    "  --script FILE        run a driver script (commands below), then exit with its status\n"
    "  --out DIR            where the script's screenshots and dumps go (default out)\n"
    "  --seed N             start the random source from N, for a run that repeats\n"
    "  --log FILE           the debug log, also to this file\n"
    "  --assets DIR         the install folder (default: share/cupidore beside the program's\n"
    "                       bin folder)\n"
    "  --config-url URL     the remote advert configuration\n"
    "  --analytics-url URL  the analytics collector\n"
    "  --data DIR           the user data folder (default: the platform's per-user folder,\n"
    "                       ~/.local/share/cupidore on Linux)\n"
    "  --gallery FILE|DIR   what the gallery hands out: that picture, or those in turn\n"
    "  --lang CODE          the app's language (de, pt_BR, ja, ...) instead of the system's;\n"
    "                       English for a language without a table\n"
    "  --names A,B          open the name test with both names filled in (URL-encoded\n"
    "                       UTF-8, as the shared link's ?names=A,B carries them)\n"
    "  --pictures DIR       where a shared result card is saved (default: the XDG pictures\n"
    "                       folder; with --script, the --out folder)\n"
    "  --reduced-motion     less motion: screens cross-fade, the heart stays still and the\n"
    "                       background changes slowly (in a window also when the desktop's\n"
    "                       gtk-enable-animations setting is false)\n"
    "  --help               this text\n"
    "  --version            the app's version\n"
    "\n"
    "Exit status: 0 when the app ended or the script ran through, 1 when an expectation\n"
    "failed or the app could not start, 2 for a bad script or option.\n";

// The version the app reports everywhere (analytics hits, the rate prompt's counts).
const std::string& appVersion() {
    return QuentaConfig::platform == PlatformList::IOS ? QuentaConfig::GAME_VERSION_IOS
                                                       : QuentaConfig::GAME_VERSION_ANDROID;
}

bool parseSize(const std::string& s, int* w, int* h) {
    const auto x = s.find('x');
    if (x == std::string::npos) return false;
    try {
        std::size_t a = 0, b = 0;
        const int ww = std::stoi(s.substr(0, x), &a), hh = std::stoi(s.substr(x + 1), &b);
        if (a != x || b != s.size() - x - 1 || ww < 16 || hh < 16 || ww > 16384 || hh > 16384)
            return false;
        *w = ww;
        *h = hh;
        return true;
    } catch (...) {
        return false;
    }
}

// Returns an exit status when the program must stop (help, or a bad option).
std::optional<int> parse(int argc, char** argv, Options& o) {
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        auto value = [&](std::string& into) {
            if (i + 1 >= argc) return false;
            into = argv[++i];
            return true;
        };
        std::string v;
        if (a == "--headless") {
            o.headless = true;
        } else if (a == "--fullscreen") {
            o.fullscreen = true;
        } else if (a == "--reduced-motion") {
            o.reducedMotion = true;
        } else if (a == "--help" || a == "-h") {
            std::cout << kUsage << kOptions << "\n" << pf::Driver::commandHelp();
            return 0;
        } else if (a == "--version") {
            std::cout << "cupidore " << appVersion() << "\n";
            return 0;
        } else if (a == "--size") {
            if (!value(v) || !parseSize(v, &o.width, &o.height)) {
                std::cerr << "cupidore: --size needs WxH, e.g. 1080x1920\n";
                return 2;
            }
            o.sizeGiven = true;
        } else if (a == "--seed") {
            if (!value(v)) {
                std::cerr << "cupidore: --seed needs a number\n";
                return 2;
            }
            try {
                std::size_t n = 0;
                o.seed = std::stoull(v, &n);
                if (n != v.size()) throw std::invalid_argument(v);
            } catch (...) {
                std::cerr << "cupidore: --seed needs a number\n";
                return 2;
            }
        } else if (a == "--script" || a == "--out" || a == "--log" || a == "--assets" ||
                   a == "--config-url" || a == "--analytics-url" || a == "--data" ||
                   a == "--gallery" || a == "--names" || a == "--pictures" ||
                   a == "--lang") {
            if (!value(v)) {
                std::cerr << "cupidore: " << a << " needs a value\n";
                return 2;
            }
            if (a == "--script") o.script = v;
            if (a == "--out") o.out = v;
            if (a == "--log") o.log = v;
            if (a == "--assets") o.assets = v;
            if (a == "--config-url") o.configUrl = v;
            if (a == "--analytics-url") o.analyticsUrl = v;
            if (a == "--data") o.data = v;
            if (a == "--gallery") o.gallery = v;
            if (a == "--names") o.names = v;
            if (a == "--pictures") o.pictures = v;
            if (a == "--lang") o.lang = v;
        } else {
            std::cerr << "cupidore: unknown option " << a << "\n" << kUsage;
            return 2;
        }
    }
    return std::nullopt;
}

// The install folder: --assets, else found from where the program itself is, so that an
// installed copy, one whose prefix was moved, and the build tree all find theirs:
// share/cupidore beside its bin folder (the build tree links it to the source's assets), else
// "assets" beside the program.
std::string findAssets(const Options& o) {
    if (!o.assets.empty()) return o.assets;
    const std::filesystem::path bin = pf::Files::executableDir();
    if (bin.empty()) return "assets";
    const std::filesystem::path shared = (bin / ".." / "share" / "cupidore").lexically_normal();
    std::error_code ec;
    if (!std::filesystem::is_directory(shared, ec) &&
        std::filesystem::is_directory(bin / "assets", ec))
        return (bin / "assets").string();
    return shared.string();
}

}  // namespace

int main(int argc, char** argv) {
    Options opt;
    if (auto status = parse(argc, argv, opt)) return *status;

    pf::Log::setCapture(!opt.script.empty());
    if (!opt.log.empty()) pf::Log::setFile(opt.log);
    // Without --seed every launch differs; the seed is logged so that a run can be replayed.
    const std::uint64_t seed = opt.seed ? *opt.seed : pf::Random::entropySeed();
    pf::Random::instance().seed(seed);
    if (!opt.seed) pf::log("Random seed: " + std::to_string(seed));

    const std::string assets = findAssets(opt);
    if (!std::filesystem::is_directory(assets)) {
        std::cerr << "cupidore: the install folder " << assets
                  << " does not exist (use --assets DIR)\n";
        return 1;
    }
    if (!std::filesystem::is_regular_file(std::filesystem::path(assets) / EmbedAssets::FONT_FILE)) {
        std::cerr << "cupidore: the font " << EmbedAssets::FONT_FILE << " is missing from "
                  << assets << "\n";
        return 1;
    }
    pf::Files::setInstallDir(assets);
    if (!opt.data.empty()) pf::Files::setDataDir(opt.data);
    // One run at a time keeps its data in the folder. A second run waits for the first to
    // end rather than running without its counts and queued hits, which would then be lost:
    // a second launch on one folder is rare (a phone never makes one), and losing nothing
    // is worth the wait.
    pf::Files::lockDataDir(true);
    // On the desktop the gallery hands out this picture, or the pictures of this folder in turn.
    if (!opt.gallery.empty()) pf::Gallery::setDesktopSource(opt.gallery);
    if (!opt.configUrl.empty()) QuentaConfig::JSON_INTERNET_URL = opt.configUrl;
    if (!opt.analyticsUrl.empty()) pf::GoogleAnalyticsSdk::setCollectorUrl(opt.analyticsUrl);
    if (!opt.lang.empty()) LanguageChooser::setRequested(opt.lang);
    // A headless run depends on its options only, never on the machine's desktop settings.
    pf::MotionPreference::followSystem(!opt.headless);
    if (opt.reducedMotion) pf::MotionPreference::request(true);
    // A link's names are outside input: a bad link opens the app as usual.
    if (opt.names) {
        auto names = NamesLink::parse(*opt.names);
        if (!names) pf::log("The names of the link are not usable; ignored");
        NamesLink::setPending(std::move(names));
    }
    // A scripted run keeps its cards beside its screenshots, never in the user's folder.
    if (!opt.pictures.empty()) {
        pf::PicturesFolder::setOverride(opt.pictures);
    } else if (!opt.script.empty()) {
        pf::PicturesFolder::setOverride(opt.out);
    }

    pf::Driver* driverPtr = nullptr;
    std::unique_ptr<pf::Driver> driver;
    pf::DeviceOptions deviceOptions{opt.headless, opt.width, opt.height, opt.fullscreen,
                                    "Cupidore"};
    // Without --size the window takes its size from the display it opens on.
    deviceOptions.fitToDisplay = !opt.sizeGiven;
    // Below this the smallest texts would no longer be legible.
    deviceOptions.minLogicalHeight = 540;
    pf::Device device(deviceOptions);
    // The name of the menu entry that cmake --install puts in place.
    device.setAppId("com.example.cupidore");
    std::string error;
    if (!device.open(&error)) {
        std::cerr << "cupidore: cannot start: " << error << "\n";
        return 1;
    }
    CupidoreMain app(device);
    int status = 0;
    if (!opt.script.empty()) {
        driver = std::make_unique<pf::Driver>(device, app.engine(), opt.out);
        driverPtr = driver.get();
        driverPtr->setScreenNameProvider([&app] {
            auto game = std::static_pointer_cast<Game>(app.engine().root());
            if (!game || !game->context()) return std::string();
            return game->context()
                ->injector()
                .getInstance<ScreenManagerModel>()
                ->screenModelData()
                .currentScreen;
        });
        if (!driverPtr->load(opt.script, &error)) {
            std::cerr << "cupidore: bad script: " << error << "\n";
            return 2;
        }
        // The start-up's lines were kept whole until now; from here on only what the
        // script's `expect log` lines look for, so that a long script runs in flat memory.
        pf::Log::keepOnlyMatches(driverPtr->expectedLogTexts());
        status = driverPtr->run();
    } else {
        device.run(app.engine());
        status = device.exitCode();
    }
    return status;
}
