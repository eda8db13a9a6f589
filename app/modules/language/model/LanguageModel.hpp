// The language model of the context: creating it selects the app's language, the one chosen
// from the device (English when nothing else fits).
#pragma once

class LanguageModel {
public:
    LanguageModel();
};
