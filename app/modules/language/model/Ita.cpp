/*
 * Supplies the Italian wording, copied into the object at construction. The comment block has a
 * fixed shape of six bands with three comments each. A fourth comment in a band would not compile,
 * whereas a missing one would, and would then be loaded as an empty string that could be drawn as
 * a result. The outer double braces belong to that shape: one pair is for the std::array and one
 * for the plain array inside it.
 */
#include "app/modules/language/model/Ita.hpp"

namespace {

// Kept as constant data; the constructor copies it.
constexpr BaseLanguage::Texts TEXTS = {
    .mainMenuHeader = "Cupidore",
    .nameMatch = "Test dei nomi",
    .palmMatch = "Lettura della mano",
    .photoMatch = "Test delle foto",
    .pickTest = "Scegli il tuo test",
    .test = "Prova",
    .back = "Indietro",
    .yourPalm = "La tua mano",
    .theirPalm = "La sua mano",
    .yourPhoto = "La tua foto",
    .theirPhoto = "La sua foto",
    .yourName = "Il tuo nome",
    .theirName = "Il suo nome",
    .camera = "Fotocamera",
    .gallery = "Galleria",
    .select = "Scegli",
    .analysing = "Analisi in corso",
    .again = "Ancora",
    .moreGame = "Altri giochi",
    .facebookNotSupported = "Facebook non è disponibile.",
    .imageNotSupported = "Immagine non supportata.",
    .warning = "Attenzione",
    .nameMatchTitle = "I vostri nomi sono compatibili al XX%",
    .palmMatchTitle = "Le vostre mani sono compatibili al XX%",
    .photoMatchTitle = "Le vostre foto sono compatibili al XX%",
    .nameMatchInfo =
        "Un algoritmo linguistico di 12.000 anni segue il tuo destino scritto per farti trovare il "
        "tuo amore.",
    .palmMatchInfo =
        "Un algoritmo di chiromanzia di 6.000 anni legge le linee della tua mano per farti trovare "
        "il tuo amore.",
    .photoMatchInfo =
        "Un algoritmo fotografico di 70 anni studia le tue immagini per farti trovare il tuo "
        "amore.",
    .loadingText = "Caricamento...",
    .yourPhotoChosen = "La tua foto, scelta",
    .theirPhotoChosen = "La sua foto, scelta",
    .share = "Condividi",
    .ok = "OK",
    .advert = "Pubblicità",
    .closeAdvert = "Chiudi la pubblicità",
    // Lowest band first: "lowest", "low", "lowMid", "mid", "upperMid", "high".
    .comments = {{
        {"L’amore non è facile; lascia perdere!", "Cerca l’amore altrove.",
         "In questa equazione manca l’amore."},
        {"Qualcuno deve impegnarsi di più!", "Mmm... C’è tanto lavoro da fare...",
         "Poche speranze, cerca qualcun altro!"},
        {"È ora di dire quello che provi!", "Il segreto è il momento giusto.",
         "Potrebbe andare in un modo o nell’altro."},
        {"C’è speranza; cura quello che avete.",
         "Interessante, con un po’ di impegno può migliorare.",
         "Con un piccolo sforzo il vero amore è vicino."},
        {"Niente male! Non mollare!", "Grande! Continua così!", "Sei sulla strada giusta."},
        {"Avete qualcosa di speciale!", "Perfetto! Non serve nemmeno il test.",
         "Hai trovato il vero amore!"},
    }},
};

}  // namespace

// Each object makes its own copy of the whole table, so sharing one object is cheaper than
// building a new one for each text.
Ita::Ita() {
    // After this call comments holds six keys with three strings each, for example "Hai trovato il
    // vero amore!" as the last one under "high".
    fill(TEXTS);
}
