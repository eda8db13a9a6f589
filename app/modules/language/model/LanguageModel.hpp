// The language model of the context: creating it selects the app's language.
#pragma once

class LanguageModel {
public:
    LanguageModel();
};
