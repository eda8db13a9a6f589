// The floor of a start-up: an SDL program that opens what the app opens (a software renderer
// on a surface headless, or a window with a renderer), draws one frame and ends.
// usage: trivial_sdl [--window] [WxH]   (540x960 by default)
#include <SDL.h>
#include <stdio.h>
#include <string.h>

int main(int argc, char** argv) {
    int window = 0, width = 540, height = 960;
    for (int i = 1; i < argc; ++i) {
        if (strcmp(argv[i], "--window") == 0)
            window = 1;
        else if (sscanf(argv[i], "%dx%d", &width, &height) != 2)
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
