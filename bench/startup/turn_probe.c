// Loaded into a program with LD_PRELOAD (startup_bench.py does): times each turn of its main loop
// (a turn begins with the first SDL_PollEvent after one that returned 0, and its work ends when the
// loop next sleeps in SDL_Delay or SDL_WaitEventTimeout, or the next turn begins) and, at exit,
// writes to $TURNS_OUT the time from process start to the log line "entered to mainmenu" and to the
// first turn, the longest turn up to the menu's (and of the whole run, and of the turns after the
// first frame presented), and the resident memory at the last turn's start and at its peak. With
// TURNS_QUIT_AT_MENU set, the program is asked to quit (SDL_QUIT) in the turn after the menu's;
// with TURNS_EACH set, every turn's start and length are written there too, one a line. Time in
// texture uploads (SDL_CreateTexture*, SDL_UpdateTexture) is summed per turn: the most any turn
// after the first frame spent is written as upload_max_ms, the most a turn that presented a frame
// spent as upload_frame_max_ms. With TURNS_SMAPS set, /proc/self/smaps as it was at the start of
// the last turn (where the resident memory is read) is kept in that file.
#define _GNU_SOURCE
#include <SDL2/SDL.h>
#include <dlfcn.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>
#include <unistd.h>

static double now_ms(void) {
    struct timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

static double process_start_ms(void) {
    // Field 22 of /proc/self/stat: start time in clock ticks since boot; boot-relative monotonic
    // time is what CLOCK_BOOTTIME gives.
    FILE* f = fopen("/proc/self/stat", "r");
    if (!f) return 0;
    char buf[4096];
    size_t n = fread(buf, 1, sizeof buf - 1, f);
    fclose(f);
    buf[n] = 0;
    char* p = strrchr(buf, ')');
    unsigned long long start = 0;
    int field = 2;
    for (char* tok = strtok(p + 1, " "); tok; tok = strtok(NULL, " ")) {
        if (++field == 22) {
            start = strtoull(tok, NULL, 10);
            break;
        }
    }
    struct timespec boot, mono;
    clock_gettime(CLOCK_BOOTTIME, &boot);
    clock_gettime(CLOCK_MONOTONIC, &mono);
    const double offset = (boot.tv_sec - mono.tv_sec) * 1e3 + (boot.tv_nsec - mono.tv_nsec) / 1e6;
    return start * 1000.0 / sysconf(_SC_CLK_TCK) - offset;
}

static long status_kib(const char* key);
static void keep_smaps(void);
static long rss_last = -1;
static int in_turn = 0, turns = 0;
static double turn_start = -1, first_turn = -1, longest = 0, started;

static double busy_end = -1;
static int menu_turn = 0;           // the turn that logged the menu's entry; 0 before
static double menu_at = -1;         // when it did, from process start
static double longest_to_menu = 0;  // the longest turn up to and including that one
static int presented_turn = 0;      // the turn that first presented a frame; 0 before
static double longest_after_first = 0;
static int quit_asked = 0;
static double upload_in_turn = 0, upload_max = 0, upload_frame_max = 0;
static int presented_in_turn = 0;

#define TIMED(ret, name, params, args)                       \
    ret name params {                                        \
        static ret(*real) params;                            \
        if (!real) *(void**)&real = dlsym(RTLD_NEXT, #name); \
        const double t0 = now_ms();                          \
        ret result_ = real args;                             \
        upload_in_turn += now_ms() - t0;                     \
        return result_;                                      \
    }
TIMED(int, SDL_UpdateTexture, (SDL_Texture * t, const SDL_Rect* r, const void* p, int pitch),
      (t, r, p, pitch))
TIMED(SDL_Texture*, SDL_CreateTextureFromSurface, (SDL_Renderer * r, SDL_Surface* s), (r, s))
TIMED(SDL_Texture*, SDL_CreateTexture, (SDL_Renderer * r, Uint32 f, int a, int w, int h),
      (r, f, a, w, h))

void SDL_RenderPresent(SDL_Renderer* r) {
    static void (*real)(SDL_Renderer*);
    if (!real) *(void**)&real = dlsym(RTLD_NEXT, "SDL_RenderPresent");
    real(r);
    if (!presented_turn) presented_turn = turns;
    presented_in_turn = 1;
}

// The app's log lines go to stderr with fwrite: the menu's entry is seen there.
size_t fwrite(const void* p, size_t size, size_t n, FILE* f) {
    static size_t (*real)(const void*, size_t, size_t, FILE*);
    if (!real) *(void**)&real = dlsym(RTLD_NEXT, "fwrite");
    if (!menu_turn && f == stderr && size == 1 && memmem(p, n, "entered to mainmenu", 19)) {
        menu_turn = turns;
        menu_at = now_ms() - started;
    }
    return real(p, size, n, f);
}  // when this turn's work ended: the loop began to sleep

static void turn_busy_ends(void) {
    if (in_turn >= 0 && busy_end < 0) busy_end = now_ms();
}

void SDL_Delay(Uint32 ms) {
    static void (*real)(Uint32);
    if (!real) *(void**)&real = dlsym(RTLD_NEXT, "SDL_Delay");
    turn_busy_ends();
    real(ms);
}

int SDL_WaitEventTimeout(SDL_Event* e, int timeout) {
    static int (*real)(SDL_Event*, int);
    if (!real) *(void**)&real = dlsym(RTLD_NEXT, "SDL_WaitEventTimeout");
    turn_busy_ends();
    return real(e, timeout);
}

int SDL_PollEvent(SDL_Event* e) {
    static int (*real)(SDL_Event*);
    if (!real) *(void**)&real = dlsym(RTLD_NEXT, "SDL_PollEvent");
    if (!in_turn) {
        const double t = now_ms();
        const double end = busy_end >= 0 ? busy_end : t;
        if (turn_start >= 0 && end - turn_start > longest) longest = end - turn_start;
        if (turn_start >= 0 && (!menu_turn || menu_turn == turns) &&
            end - turn_start > longest_to_menu)
            longest_to_menu = end - turn_start;
        if (turn_start >= 0 && getenv("TURNS_EACH")) {
            FILE* each = fopen(getenv("TURNS_EACH"), "a");
            if (each) {
                fprintf(each, "turn %d at %.1f ms: %.1f ms, uploads %.2f ms%s%s\n", turns,
                        turn_start - started, end - turn_start, upload_in_turn,
                        menu_turn == turns ? " (menu)" : "", presented_in_turn ? " drawn" : "");
                fclose(each);
            }
        }
        if (turn_start >= 0 && presented_turn && turns > presented_turn &&
            end - turn_start > longest_after_first)
            longest_after_first = end - turn_start;
        if (presented_turn && turns > presented_turn && upload_in_turn > upload_max)
            upload_max = upload_in_turn;
        if (presented_turn && turns > presented_turn && presented_in_turn &&
            upload_in_turn > upload_frame_max)
            upload_frame_max = upload_in_turn;
        upload_in_turn = 0;
        presented_in_turn = 0;
        if (menu_turn && !quit_asked && getenv("TURNS_QUIT_AT_MENU")) {
            SDL_Event quit;
            SDL_zero(quit);
            quit.type = SDL_QUIT;
            SDL_PushEvent(&quit);
            quit_asked = 1;
        }
        busy_end = -1;
        if (first_turn < 0) first_turn = t;
        turn_start = t;
        ++turns;
        rss_last = status_kib("VmRSS:");
        keep_smaps();
        in_turn = 1;
    }
    const int r = real(e);
    if (r == 0) in_turn = 0;
    return r;
}

static long status_kib(const char* key) {
    FILE* f = fopen("/proc/self/status", "r");
    char line[256];
    long v = -1;
    while (f && fgets(line, sizeof line, f))
        if (strncmp(line, key, strlen(key)) == 0) v = strtol(line + strlen(key), NULL, 10);
    if (f) fclose(f);
    return v;
}

// Copied whole to a file beside it and renamed over it, so the file always holds one whole copy.
static void keep_smaps(void) {
    const char* out = getenv("TURNS_SMAPS");
    if (!out) return;
    char part[4096];
    snprintf(part, sizeof part, "%s.part", out);
    FILE* in = fopen("/proc/self/smaps", "r");
    FILE* f = in ? fopen(part, "w") : NULL;
    char buf[65536];
    size_t n;
    while (f && (n = fread(buf, 1, sizeof buf, in)) > 0) fwrite(buf, 1, n, f);
    if (in) fclose(in);
    if (f && fclose(f) == 0) rename(part, out);
}

__attribute__((constructor)) static void begin(void) {
    started = process_start_ms();
}

__attribute__((destructor)) static void end(void) {
    const char* out = getenv("TURNS_OUT");
    if (!out || turns == 0) return;
    FILE* f = fopen(out, "a");
    if (!f) return;
    fprintf(f,
            "menu_ms %.1f first_turn_ms %.1f longest_to_menu_ms %.1f menu_turn %d "
            "longest_turn_ms %.1f longest_after_first_ms %.1f upload_max_ms %.2f "
            "upload_frame_max_ms %.2f turns %d "
            "rss_kib %ld peak_kib %ld\n",
            menu_at, first_turn - started, longest_to_menu, menu_turn, longest, longest_after_first,
            upload_max, upload_frame_max, turns, rss_last, status_kib("VmHWM:"));
    fclose(f);
}
