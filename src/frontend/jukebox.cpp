// The start-up jukebox.
#include "frontend/menu_screens.h"

#include <SDL.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "base/record_bytes.h"
#include "data/audio_archive.h"
#include "data/graphics_archive.h"
#include "frontend/menu_pieces.h"
#include "input/input.h"
#include "sound/sound_manager.h"
#include "video/pictures.h"
#include "video/screen.h"
#include "video/text_windows.h"
#include "world/player.h"

// Offers one page of songs as a menu and starts the music of each row picked, until RunMenu
// returns a negative value. The page is picked from the clock once per run, so the titles on the
// other pages can't be reached in that run. Row n of the page is entry page + n of both the song
// table and the title table, so the two must keep the same order. The menu graphics are loaded
// before drawing and freed after the closing fade.
MenuInfo jukeboxMenu = {24, 60, JUKEBOX_PAGE_SIZE, 0, 32};
const int jukeboxSongs[JUKEBOX_SONG_COUNT] = {3, 11, 9, 12, 2, 0, 8, 18, 17, 4, 1, 19, 6, 20, 22, 21, 19, 26};
// The titles of the jukebox, one per entry of jukeboxSongs: the names the
// music generator gives its songs (song 19 appears twice).
static MenuItem jukeboxItems[JUKEBOX_SONG_COUNT] = {
    {ITEM_NORMAL, "Cold Descent", nullptr},          {ITEM_NORMAL, "Iron Corridors", nullptr},
    {ITEM_NORMAL, "Barracks at Dusk", nullptr},      {ITEM_NORMAL, "Steel Watch", nullptr},
    {ITEM_NORMAL, "The Inner Keep", nullptr},        {ITEM_NORMAL, "Warden's Court", nullptr},
    {ITEM_NORMAL, "Frost Cellars", nullptr},         {ITEM_NORMAL, "Lantern Halls", nullptr},
    {ITEM_NORMAL, "Ashen Stair", nullptr},           {ITEM_NORMAL, "Night Patrol", nullptr},
    {ITEM_NORMAL, "Hidden Vault", nullptr},          {ITEM_NORMAL, "Last Garrison", nullptr},
    {ITEM_NORMAL, "Grey Ramparts", nullptr},         {ITEM_NORMAL, "Snowbound Gate", nullptr},
    {ITEM_NORMAL, "Embers Below", nullptr},          {ITEM_NORMAL, "Black Banners", nullptr},
    {ITEM_NORMAL, "Last Garrison Reprise", nullptr}, {ITEM_NORMAL, "Throne of Rust", nullptr},
};

// ---- jukebox ----------------------------------------------------------------------------------------

void RunJukebox() {
    IN_ForgetKeys();
    // With neither sound device there is nothing to play, so this returns before the fade and the
    // chunk loads.
    if (!adlibAvailable && !blasterAvailable) return;
    MenuFadeOut();
    // Hundredths of a second modulo 3 give the page: at 12345 ms, 1234 % 3 is 1, so the list
    // starts at entry JUKEBOX_PAGE_SIZE.
    int page = static_cast<int>((SDL_GetTicks() / 10) % 3) * JUKEBOX_PAGE_SIZE;
    MenuItem* items = &jukeboxItems[page];
    CA_LoadGraphicsChunk(MENU_FONT_CHUNK);
    for (int chunk = FIRST_MENU_CHUNK; chunk <= LAST_MENU_CHUNK; chunk++) CA_LoadGraphicsChunk(chunk);
    CA_LoadSoundSet();
    currentFont = 1;
    ClearMenuScreen();
    DrawKeyHelp();
    DrawTitleStripes(10);
    SetTextColors(MENU_TEXT, MENU_BACKGROUND);
    DrawMenuWindow(22, 54, 280, 91, MENU_BACKGROUND);
    DrawMenuItems(jukeboxMenu, items);
    SetTextColors(2, MENU_BACKGROUND);
    FullTextWindow();
    textCursorY = 15;
    US_CPrintLine("Tolvan's Jukebox");
    SetTextColors(MENU_TEXT, MENU_BACKGROUND);
    VL_UpdateDisplay();
    MenuFadeIn();
    int playing = -1;
    int which;
    while ((which = RunMenu(jukeboxMenu, items, nullptr)) >= 0) {
        // The old row is unmarked before the new one is marked; in the other order, picking the
        // playing row again would leave it unmarked.
        if (playing >= 0) items[playing].active = ITEM_NORMAL;
        StartMenuMusic(jukeboxSongs[page + which]);
        items[which].active = ITEM_MARKED;
        playing = which;
        DrawMenuItems(jukeboxMenu, items);
        VL_UpdateDisplay();
    }
    MenuFadeOut();
    IN_ForgetKeys();
    for (int chunk = FIRST_MENU_CHUNK; chunk <= LAST_MENU_CHUNK; chunk++) CA_FreeGraphicsChunk(chunk);
}
