// The floor of a start-up: an SDL program that opens what the app opens (a software renderer
// on a surface headless, or a window with a renderer), draws one frame and ends. With --pages N
// it also uploads N pictures of an atlas page's size (846 x 756 by default, ARGB) and draws each
// scaled and blended with linear filtering, as the app draws its pictures: the floor of a frame
// that shows N pages, which is what a renderer holds for each picture and what its first
// textured draw brings in.
// usage: trivial_sdl [--window] [--pages N] [--page-size WxH] [WxH]   (540x960 by default)
#include <SDL.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

int main(int argc, char** argv) {
    int window = 0, width = 540, height = 960, pages = 0, pageW = 846, pageH = 756;
    for (int i = 1; i < argc; ++i) {
        if (strcmp(argv[i], "--window") == 0)
            window = 1;
        else if (strcmp(argv[i], "--pages") == 0 && i + 1 < argc)
            pages = atoi(argv[++i]);
        else if (strcmp(argv[i], "--page-size") == 0 && i + 1 < argc) {
            if (sscanf(argv[++i], "%dx%d", &pageW, &pageH) != 2 || pageW <= 0 || pageH <= 0)
                return 2;
        } else if (sscanf(argv[i], "%dx%d", &width, &height) != 2)
            return 2;
    }
    if (SDL_Init(window ? SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_TIMER
                        : SDL_INIT_EVENTS | SDL_INIT_TIMER) != 0)
        return 1;
    SDL_Window* w = NULL;
    SDL_Surface* s = NULL;
    SDL_Renderer* r = NULL;
    if (window) {
        w = SDL_CreateWindow("trivial", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width,
                             height, 0);
        if (w) r = SDL_CreateRenderer(w, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
    } else {
        s = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
        if (s) r = SDL_CreateSoftwareRenderer(s);
    }
    if (!r) return 1;
    SDL_SetRenderDrawColor(r, 0x3F, 0xAF, 0x6C, 0xFF);
    SDL_RenderClear(r);
    Uint32* pixels = pages > 0 ? malloc((size_t)pageW * pageH * 4) : NULL;
    for (int p = 0; p < pages && pixels; ++p) {
        for (int i = 0; i < pageW * pageH; ++i)
            pixels[i] = 0x80000000u | (Uint32)(i * 2654435761u + p) >> 8;
        SDL_Texture* t =
            SDL_CreateTexture(r, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, pageW, pageH);
        if (!t) return 1;
        SDL_UpdateTexture(t, NULL, pixels, pageW * 4);
        SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
        SDL_SetTextureScaleMode(t, SDL_ScaleModeLinear);
        const SDL_FRect to = {10.0f + p, 10.0f, pageW * 0.6f, pageH * 0.6f};
        SDL_RenderCopyF(r, t, NULL, &to);  // kept to the end, as the app keeps its pages
    }
    free(pixels);
    SDL_RenderPresent(r);
    SDL_Event ev;
    while (SDL_PollEvent(&ev)) {
    }
    SDL_DestroyRenderer(r);
    if (s) SDL_FreeSurface(s);
    if (w) SDL_DestroyWindow(w);
    SDL_Quit();
    return 0;
}
