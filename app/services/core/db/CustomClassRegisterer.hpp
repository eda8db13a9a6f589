// Registers the type names that stored records are read back by. The general value kinds
// (maps, vectors, points, texts, numbers, true/false) are part of the byte format itself and
// need no name; the record types do.
#pragma once

class CustomClassRegisterer {
public:
    static void registerAll();
};
