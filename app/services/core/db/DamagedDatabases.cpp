/*
 * Sets an unusable database file aside under a numbered name so that a fresh one can be made at
 * the old path. The directory is scanned for numbers already taken, the main file is renamed
 * first, its companions follow under the same new name, and the oldest sets are deleted last.
 * Pruning therefore happens only after the whole move has succeeded.
 */
#include "app/services/core/db/DamagedDatabases.hpp"

#include <algorithm>
#include <filesystem>
#include <system_error>
#include <vector>

#include "platform/device/Log.hpp"

namespace fs = std::filesystem;

namespace {

// The files SQLite keeps beside a database, by their suffix.
const char* const COMPANIONS[] = {"-journal", "-wal", "-shm"};

// N of "NAME.damaged-N", or nothing for any other name.
std::optional<long long> numberOf(const std::string& entry, const std::string& prefix) {
    // A name equal to the bare prefix is refused too, so the number parser never gets an empty
    // string.
    if (entry.size() <= prefix.size() || entry.compare(0, prefix.size(), prefix) != 0)
        return std::nullopt;
    const std::string digits = entry.substr(prefix.size());
    // Twelve digits always fit a long long, so stoll cannot overflow. The digit test also skips
    // companions: "game.db.damaged-3-journal" leaves "3-journal".
    if (digits.size() > 12 ||
        !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return std::nullopt;
    return std::stoll(digits);
}

}  // namespace

std::optional<std::string> DamagedDatabases::moveAside(const std::string& file) {
    const fs::path path(file);
    const fs::path dir = path.parent_path();
    const std::string prefix = path.filename().string() + ".damaged-";
    std::vector<long long> kept;
    std::error_code ec;
    for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
        if (auto n = numberOf(it->path().filename().string(), prefix)) kept.push_back(*n);
    }
    // Gaps are not reused: with 2 and 5 present the next number is 6, so a higher number is a
    // newer file.
    const long long next = kept.empty() ? 1 : *std::max_element(kept.begin(), kept.end()) + 1;
    const fs::path aside = dir / (prefix + std::to_string(next));
    fs::rename(path, aside, ec);
    if (ec) {
        pf::log("DBConnectorModel: cannot move " + path.filename().string() +
                " aside: " + ec.message());
        return std::nullopt;
    }
    for (const char* suffix : COMPANIONS) {
        const fs::path companion = fs::path(file + suffix);
        // symlink_status looks at the link itself, so a dangling link counts as present.
        if (!fs::exists(fs::symlink_status(companion))) continue;
        fs::rename(companion, fs::path(aside.string() + suffix), ec);
        // A companion that cannot be renamed is deleted instead; the call gives up only when that
        // fails as well.
        if (ec) fs::remove(companion, ec);
        if (ec) {
            pf::log("DBConnectorModel: cannot move " + companion.filename().string() +
                    " aside: " + ec.message());
            return std::nullopt;
        }
    }
    kept.push_back(next);
    std::sort(kept.begin(), kept.end());
    // With KEEP at 3 and numbers 1, 2, 3, 4, only i = 0 passes, so 1 is deleted. Errors here do
    // not change the result.
    for (std::size_t i = 0; i + KEEP < kept.size(); ++i) {
        const std::string old = (dir / (prefix + std::to_string(kept[i]))).string();
        fs::remove(old, ec);
        for (const char* suffix : COMPANIONS) fs::remove(old + suffix, ec);
    }
    return aside.filename().string();
}
