/*
 * Holds the app's texts in Spanish as one compile-time constant that a Spa object takes over when
 * it is built. LanguageManager makes it for the code "es", and since the language choice looks at
 * the region only for Portuguese and Chinese, "es-ES" and "es-419" both end here. The initialisers
 * have to keep the order of the members in Texts. Two info texts are pairs of literals that the
 * compiler joins, so the space ending the first piece is needed between "unirte" and "con".
 */
#include "app/modules/language/model/Spa.hpp"

namespace {

// Kept as constant data; the constructor copies it.
constexpr BaseLanguage::Texts TEXTS = {
    .mainMenuHeader = "Cupidore",
    .nameMatch = "Test de nombres",
    .palmMatch = "Lectura de manos",
    .photoMatch = "Test de fotos",
    .pickTest = "Elige tu test",
    .test = "Probar",
    .back = "Atrás",
    .yourPalm = "Tu mano",
    .theirPalm = "Su mano",
    .yourPhoto = "Tu foto",
    .theirPhoto = "Su foto",
    .yourName = "Tu nombre",
    .theirName = "Su nombre",
    .camera = "Cámara",
    .gallery = "Galería",
    .select = "Elige",
    .analysing = "Analizando",
    .again = "Otra vez",
    .moreGame = "Más juegos",
    .facebookNotSupported = "Facebook no está disponible.",
    .imageNotSupported = "No se puede usar esta imagen.",
    .warning = "Atención",
    .nameMatchTitle = "Sus nombres son XX% compatibles",
    .palmMatchTitle = "Sus manos son XX% compatibles",
    .photoMatchTitle = "Sus fotos son XX% compatibles",
    .nameMatchInfo =
        "Un algoritmo lingüístico de 12.000 años sigue la pista de tu destino escrito para unirte "
        "con tu amor.",
    .palmMatchInfo =
        "Un algoritmo de quiromancia de 6.000 años lee las líneas de tu mano para unirte con tu "
        "amor.",
    .photoMatchInfo =
        "Un algoritmo fotográfico de 70 años analiza tus imágenes para unirte con tu amor.",
    .loadingText = "Cargando...",
    .yourPhotoChosen = "Tu foto, elegida",
    .theirPhotoChosen = "Su foto, elegida",
    .share = "Compartir",
    .ok = "Aceptar",
    .advert = "Anuncio",
    .closeAdvert = "Cerrar anuncio",
    // Lowest band first: "lowest", "low", "lowMid", "mid", "upperMid", "high".
    .comments = {{
        {"El amor no es fácil; ¡olvídalo!", "Busca el amor en otra parte.",
         "En esta ecuación falta amor."},
        {"¡Alguien tiene que esforzarse más!", "Mmm... Queda mucho trabajo...",
         "Pocas posibilidades, ¡busca a otra persona!"},
        {"¡Es hora de decir lo que sientes!", "El secreto está en el momento.",
         "Esto puede salir bien o mal."},
        {"Hay esperanza; cuida lo que tienes.", "Interesante, con esfuerzo puede mejorar.",
         "Con un poco de esfuerzo, el amor verdadero está cerca."},
        {"¡Nada mal! ¡No te rindas!", "¡Genial! ¡Sigue así!", "Vas por buen camino."},
        {"¡Tienen algo especial!", "¡Perfecto! No hace falta ponerlo a prueba.",
         "¡Encontraste a tu amor verdadero!"},
    }},
};

}  // namespace

Spa::Spa() {
    // One letter separates the user's labels from the other person's: "Tu foto" against "Su foto".
    // The titles speak to both people at once with "Sus", and the comments do the same with
    // "Tienen", so these forms should be changed together.
    fill(TEXTS);
}
