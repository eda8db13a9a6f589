// Damaged database files kept aside: a file that cannot be used is renamed to
// "NAME.damaged-N" (N one more than the highest before) with its journal, so that a fresh file
// can take its place while what it held stays on hand; only the newest few are kept.
#pragma once

#include <optional>
#include <string>

class DamagedDatabases {
public:
    static constexpr int KEEP = 3;

    // Renames `file` and any journal of it aside, then removes all but the KEEP newest kept
    // files. The new name, or nothing (logged) when the file or a journal could not be moved:
    // a journal left beside a fresh file would be rolled into it.
    static std::optional<std::string> moveAside(const std::string& file);
};
