#include "app/modules/language/model/Fra.hpp"

namespace {

// Kept as constant data; the constructor copies it.
constexpr BaseLanguage::Texts TEXTS = {
    .mainMenuHeader = "Cupidore",
    .nameMatch = "Test des prénoms",
    .palmMatch = "Lignes de la main",
    .photoMatch = "Test photo",
    .pickTest = "Choisis ton test",
    .test = "Tester",
    .back = "Retour",
    .yourPalm = "Ta main",
    .theirPalm = "Sa main",
    .yourPhoto = "Ta photo",
    .theirPhoto = "Sa photo",
    .yourName = "Ton prénom",
    .theirName = "Son prénom",
    .camera = "Appareil photo",
    .gallery = "Galerie",
    .select = "Choisir",
    .analysing = "Analyse en cours",
    .again = "Encore",
    .moreGame = "Plus de jeux",
    .facebookNotSupported = "Facebook n’est pas disponible.",
    .imageNotSupported = "Cette image n’est pas prise en charge.",
    .warning = "Attention",
    .nameMatchTitle = "Vos prénoms sont compatibles à XX\u00A0%",
    .palmMatchTitle = "Vos mains sont compatibles à XX\u00A0%",
    .photoMatchTitle = "Vos photos sont compatibles à XX\u00A0%",
    .nameMatchInfo =
        "Un algorithme linguistique vieux de 12\u00A0000 ans suit ton destin écrit pour t’unir à "
        "ton amour.",
    .palmMatchInfo =
        "Un algorithme de chiromancie vieux de 6\u00A0000 ans lit les lignes de ta main pour "
        "t’unir à ton amour.",
    .photoMatchInfo =
        "Un algorithme photographique vieux de 70 ans étudie tes images pour t’unir à ton amour.",
    .loadingText = "Chargement...",
    .yourPhotoChosen = "Ta photo, choisie",
    .theirPhotoChosen = "Sa photo, choisie",
    .share = "Partager",
    .ok = "OK",
    .advert = "Publicité",
    .closeAdvert = "Fermer la publicité",
    // Lowest band first: "lowest", "low", "lowMid", "mid", "upperMid", "high".
    .comments = {{
        {"L’amour n’est pas facile\u00A0; laisse tomber\u00A0!", "Cherche l’amour ailleurs.",
         "L’amour manque dans cette équation."},
        {"Quelqu’un doit faire plus d’efforts\u00A0!", "Hum... Il y a du boulot...",
         "Peu de chances, cherche quelqu’un d’autre\u00A0!"},
        {"C’est le moment de dire ce que tu ressens\u00A0!", "Tout est question de timing.",
         "Ça peut tourner dans un sens comme dans l’autre."},
        {"Il y a de l’espoir\u00A0; prends soin de ce que vous avez.",
         "Intéressant, ça peut s’améliorer avec des efforts.",
         "Avec un petit effort, le grand amour est en vue."},
        {"Pas mal\u00A0! N’abandonne pas\u00A0!", "Super\u00A0! Continue comme ça\u00A0!",
         "Tu es sur la bonne voie."},
        {"Vous avez quelque chose de spécial\u00A0!",
         "Parfait\u00A0! Inutile de le mettre à l’épreuve.", "Tu as trouvé le grand amour\u00A0!"},
    }},
};

}  // namespace

// The constant table needs no set-up at run time, so an object of this class can be built at any
// moment, even before main starts.
Fra::Fra() {
    // The no-break spaces are copied like other characters. Code that searches these strings for
    // an ordinary blank won't find them, while "XX" remains two plain letters in a row.
    fill(TEXTS);
}
