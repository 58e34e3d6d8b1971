/*
 * Drives enemies, missiles and effects through a table of linked states: a row can name a routine
 * for each frame, one for the moment its time runs out, and the row that follows. The per-frame
 * routines look for the player, walk through WalkActor under a set of rules, and may switch the
 * actor to an attack chain that acts on expiry and leads back to the chase. A state with 0 tics
 * does not run out by itself, and a null currentState makes UpdateActor remove the actor. The last
 * part spawns the victory runner and stages the boss-kill replay.
 */
#include "world/enemies.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "base/fixed_point.h"
#include "base/run_options.h"
#include "data/map_archive.h"
#include "input/input.h"
#include "sound/sound_manager.h"
#include "video/big_text.h"
#include "video/pictures.h"
#include "video/play_screen.h"
#include "video/screen.h"
#include "video/text_windows.h"
#include "world/actor_movement.h"
#include "world/actors.h"
#include "world/level_setup.h"
#include "world/palette_flashes.h"
#include "world/player.h"
#include "world/status_bar.h"

namespace {

// State numbers start below zero, so ENEMY_STATE_FIRST is subtracted to get the array index: with
// -11 as the first row, number 12 is index 23. No range check is made.
constexpr ActorState* At(int index) { return &enemyStates[index - ENEMY_STATE_FIRST]; }

}  // namespace

// Rows: viewMode, sprite, tics, perFrame, onExpire, next.
ActorState enemyStates[ENEMY_STATE_COUNT] = {
    /*  -11 */ {1, 370, 3, T_Missile, A_Puff, At(-11)},
    /*  -10 */ {0, 378, 3, nullptr, nullptr, At(-9)},
    /*   -9 */ {0, 379, 3, nullptr, nullptr, At(-8)},
    /*   -8 */ {0, 380, 3, nullptr, nullptr, At(-7)},
    /*   -7 */ {0, 381, 3, nullptr, nullptr, nullptr},
    /*   -6 */ {0, 382, 6, nullptr, nullptr, At(-5)},
    /*   -5 */ {0, 383, 6, nullptr, nullptr, At(-4)},
    /*   -4 */ {0, 384, 6, nullptr, nullptr, nullptr},
    /*   -3 */ {0, 42, 20, nullptr, nullptr, At(-2)},
    /*   -2 */ {0, 43, 20, nullptr, nullptr, At(-1)},
    /*   -1 */ {0, 44, 20, nullptr, nullptr, nullptr},
    /*    0 */ {1, 50, 0, T_Idle, nullptr, At(0)},
    /*    1 */ {1, 58, 20, T_Path, nullptr, At(2)},
    /*    2 */ {1, 58, 5, nullptr, nullptr, At(3)},
    /*    3 */ {1, 66, 15, T_Path, nullptr, At(4)},
    /*    4 */ {1, 74, 20, T_Path, nullptr, At(5)},
    /*    5 */ {1, 74, 5, nullptr, nullptr, At(6)},
    /*    6 */ {1, 82, 15, T_Path, nullptr, At(1)},
    /*    7 */ {2, 90, 10, nullptr, nullptr, At(12)},
    /*    8 */ {2, 94, 10, nullptr, nullptr, At(12)},
    /*    9 */ {0, 96, 20, nullptr, nullptr, At(10)},
    /*   10 */ {0, 97, 20, nullptr, A_Fire, At(11)},
    /*   11 */ {0, 98, 20, nullptr, nullptr, At(12)},
    /*   12 */ {1, 58, 10, T_Pursue, nullptr, At(13)},
    /*   13 */ {1, 58, 3, nullptr, nullptr, At(14)},
    /*   14 */ {1, 66, 8, T_Pursue, nullptr, At(15)},
    /*   15 */ {1, 74, 10, T_Pursue, nullptr, At(16)},
    /*   16 */ {1, 74, 3, nullptr, nullptr, At(17)},
    /*   17 */ {1, 82, 8, T_Pursue, nullptr, At(12)},
    /*   18 */ {0, 91, 15, nullptr, A_DeathCry, At(19)},
    /*   19 */ {0, 92, 15, nullptr, nullptr, At(20)},
    /*   20 */ {0, 93, 15, nullptr, nullptr, At(21)},
    /*   21 */ {0, 95, 0, nullptr, nullptr, At(21)},
    /*   22 */ {0, 288, 10, T_PhantomDrift, nullptr, At(23)},
    /*   23 */ {0, 289, 10, T_PhantomDrift, nullptr, At(22)},
    /*   24 */ {0, 294, 10, T_PhantomDrift, nullptr, At(25)},
    /*   25 */ {0, 295, 10, T_PhantomDrift, nullptr, At(24)},
    /*   26 */ {0, 290, 10, T_PhantomDrift, nullptr, At(27)},
    /*   27 */ {0, 291, 10, T_PhantomDrift, nullptr, At(26)},
    /*   28 */ {0, 292, 10, T_PhantomDrift, nullptr, At(29)},
    /*   29 */ {0, 293, 10, T_PhantomDrift, nullptr, At(28)},
    /*   30 */ {1, 99, 20, T_Path, nullptr, At(31)},
    /*   31 */ {1, 99, 5, nullptr, nullptr, At(32)},
    /*   32 */ {1, 107, 15, T_Path, nullptr, At(33)},
    /*   33 */ {1, 115, 20, T_Path, nullptr, At(34)},
    /*   34 */ {1, 115, 5, nullptr, nullptr, At(35)},
    /*   35 */ {1, 123, 15, T_Path, nullptr, At(30)},
    /*   36 */ {0, 135, 10, nullptr, nullptr, At(37)},
    /*   37 */ {0, 136, 10, nullptr, A_Maul, At(38)},
    /*   38 */ {0, 137, 10, nullptr, nullptr, At(39)},
    /*   39 */ {0, 135, 10, nullptr, nullptr, At(40)},
    /*   40 */ {0, 99, 10, nullptr, nullptr, At(41)},
    /*   41 */ {1, 99, 10, T_HoundChase, nullptr, At(42)},
    /*   42 */ {1, 99, 3, nullptr, nullptr, At(43)},
    /*   43 */ {1, 107, 8, T_HoundChase, nullptr, At(44)},
    /*   44 */ {1, 115, 10, T_HoundChase, nullptr, At(45)},
    /*   45 */ {1, 115, 3, nullptr, nullptr, At(46)},
    /*   46 */ {1, 123, 8, T_HoundChase, nullptr, At(41)},
    /*   47 */ {0, 131, 15, nullptr, A_DeathCry, At(48)},
    /*   48 */ {0, 132, 15, nullptr, nullptr, At(49)},
    /*   49 */ {0, 133, 15, nullptr, nullptr, At(50)},
    /*   50 */ {0, 134, 15, nullptr, nullptr, At(50)},
    /*   51 */ {1, 238, 0, T_Idle, nullptr, At(51)},
    /*   52 */ {1, 246, 20, T_Path, nullptr, At(53)},
    /*   53 */ {1, 246, 5, nullptr, nullptr, At(54)},
    /*   54 */ {1, 254, 15, T_Path, nullptr, At(55)},
    /*   55 */ {1, 262, 20, T_Path, nullptr, At(56)},
    /*   56 */ {1, 262, 5, nullptr, nullptr, At(57)},
    /*   57 */ {1, 270, 15, T_Path, nullptr, At(52)},
    /*   58 */ {2, 278, 10, nullptr, nullptr, At(63)},
    /*   59 */ {2, 282, 10, nullptr, nullptr, At(63)},
    /*   60 */ {0, 285, 6, nullptr, nullptr, At(61)},
    /*   61 */ {0, 286, 20, nullptr, A_Fire, At(62)},
    /*   62 */ {0, 287, 10, nullptr, nullptr, At(63)},
    /*   63 */ {1, 246, 10, T_Pursue, nullptr, At(64)},
    /*   64 */ {1, 246, 3, nullptr, nullptr, At(65)},
    /*   65 */ {1, 254, 8, T_Pursue, nullptr, At(66)},
    /*   66 */ {1, 262, 10, T_Pursue, nullptr, At(67)},
    /*   67 */ {1, 262, 3, nullptr, nullptr, At(68)},
    /*   68 */ {1, 270, 8, T_Pursue, nullptr, At(63)},
    /*   69 */ {0, 279, 11, nullptr, A_DeathCry, At(70)},
    /*   70 */ {0, 280, 11, nullptr, nullptr, At(71)},
    /*   71 */ {0, 281, 11, nullptr, nullptr, At(72)},
    /*   72 */ {0, 283, 11, nullptr, nullptr, At(73)},
    /*   73 */ {0, 284, 0, nullptr, nullptr, At(73)},
    /*   74 */ {1, 187, 0, T_Idle, nullptr, At(74)},
    /*   75 */ {1, 195, 20, T_Path, nullptr, At(76)},
    /*   76 */ {1, 195, 5, nullptr, nullptr, At(77)},
    /*   77 */ {1, 203, 15, T_Path, nullptr, At(78)},
    /*   78 */ {1, 211, 20, T_Path, nullptr, At(79)},
    /*   79 */ {1, 211, 5, nullptr, nullptr, At(80)},
    /*   80 */ {1, 219, 15, T_Path, nullptr, At(75)},
    /*   81 */ {2, 227, 10, nullptr, nullptr, At(87)},
    /*   82 */ {2, 231, 10, nullptr, nullptr, At(87)},
    /*   83 */ {0, 234, 6, nullptr, A_Fire, At(84)},
    /*   84 */ {0, 235, 20, nullptr, nullptr, At(85)},
    /*   85 */ {0, 236, 10, nullptr, A_Fire, At(86)},
    /*   86 */ {0, 237, 20, nullptr, nullptr, At(87)},
    /*   87 */ {1, 195, 10, T_Pursue, nullptr, At(88)},
    /*   88 */ {1, 195, 3, nullptr, nullptr, At(89)},
    /*   89 */ {1, 203, 8, T_Pursue, nullptr, At(90)},
    /*   90 */ {1, 211, 10, T_Pursue, nullptr, At(91)},
    /*   91 */ {1, 211, 3, nullptr, nullptr, At(92)},
    /*   92 */ {1, 219, 8, T_Pursue, nullptr, At(87)},
    /*   93 */ {0, 228, 7, nullptr, A_DeathCry, At(94)},
    /*   94 */ {0, 229, 7, nullptr, nullptr, At(95)},
    /*   95 */ {0, 230, 7, nullptr, nullptr, At(96)},
    /*   96 */ {0, 232, 7, nullptr, nullptr, At(97)},
    /*   97 */ {0, 233, 0, nullptr, nullptr, At(97)},
    /*   98 */ {1, 138, 0, T_Idle, nullptr, At(98)},
    /*   99 */ {1, 146, 20, T_Path, nullptr, At(100)},
    /*  100 */ {1, 146, 5, nullptr, nullptr, At(101)},
    /*  101 */ {1, 154, 15, T_Path, nullptr, At(102)},
    /*  102 */ {1, 162, 20, T_Path, nullptr, At(103)},
    /*  103 */ {1, 162, 5, nullptr, nullptr, At(104)},
    /*  104 */ {1, 170, 15, T_Path, nullptr, At(99)},
    /*  105 */ {2, 178, 10, nullptr, nullptr, At(116)},
    /*  106 */ {2, 182, 10, nullptr, nullptr, At(116)},
    /*  107 */ {0, 184, 20, nullptr, nullptr, At(108)},
    /*  108 */ {0, 185, 20, nullptr, A_Fire, At(109)},
    /*  109 */ {0, 186, 10, nullptr, nullptr, At(110)},
    /*  110 */ {0, 185, 10, nullptr, A_Fire, At(111)},
    /*  111 */ {0, 186, 10, nullptr, nullptr, At(112)},
    /*  112 */ {0, 185, 10, nullptr, A_Fire, At(113)},
    /*  113 */ {0, 186, 10, nullptr, nullptr, At(114)},
    /*  114 */ {0, 185, 10, nullptr, A_Fire, At(115)},
    /*  115 */ {0, 186, 10, nullptr, nullptr, At(116)},
    /*  116 */ {1, 146, 10, T_Pursue, nullptr, At(117)},
    /*  117 */ {1, 146, 3, nullptr, nullptr, At(118)},
    /*  118 */ {1, 154, 8, T_Pursue, nullptr, At(119)},
    /*  119 */ {1, 162, 10, T_Pursue, nullptr, At(120)},
    /*  120 */ {1, 162, 3, nullptr, nullptr, At(121)},
    /*  121 */ {1, 170, 8, T_Pursue, nullptr, At(116)},
    /*  122 */ {0, 179, 15, nullptr, A_DeathCry, At(123)},
    /*  123 */ {0, 180, 15, nullptr, nullptr, At(124)},
    /*  124 */ {0, 181, 15, nullptr, nullptr, At(125)},
    /*  125 */ {0, 183, 0, nullptr, nullptr, At(125)},
    /*  126 */ {0, 296, 0, T_Idle, nullptr, At(126)},
    /*  127 */ {0, 296, 10, T_Pursue, nullptr, At(128)},
    /*  128 */ {0, 296, 3, nullptr, nullptr, At(129)},
    /*  129 */ {0, 297, 8, T_Pursue, nullptr, At(130)},
    /*  130 */ {0, 298, 10, T_Pursue, nullptr, At(131)},
    /*  131 */ {0, 298, 3, nullptr, nullptr, At(132)},
    /*  132 */ {0, 299, 8, T_Pursue, nullptr, At(127)},
    /*  133 */ {0, 296, 1, nullptr, nullptr, At(134)},
    /*  134 */ {0, 304, 15, nullptr, A_DeathCry, At(135)},
    /*  135 */ {0, 305, 15, nullptr, nullptr, At(136)},
    /*  136 */ {0, 306, 15, nullptr, nullptr, At(137)},
    /*  137 */ {0, 303, 20, nullptr, A_BeginKillReplay, At(137)},
    /*  138 */ {0, 303, 20, nullptr, nullptr, At(138)},
    /*  139 */ {0, 300, 30, nullptr, nullptr, At(140)},
    /*  140 */ {0, 301, 10, nullptr, A_Fire, At(141)},
    /*  141 */ {0, 302, 10, nullptr, A_Fire, At(142)},
    /*  142 */ {0, 301, 10, nullptr, A_Fire, At(143)},
    /*  143 */ {0, 302, 10, nullptr, A_Fire, At(144)},
    /*  144 */ {0, 301, 10, nullptr, A_Fire, At(145)},
    /*  145 */ {0, 302, 10, nullptr, A_Fire, At(146)},
    /*  146 */ {0, 300, 10, nullptr, nullptr, At(127)},
    /*  147 */ {0, 385, 0, T_Idle, nullptr, At(147)},
    /*  148 */ {0, 385, 10, T_Pursue, nullptr, At(149)},
    /*  149 */ {0, 385, 3, nullptr, nullptr, At(150)},
    /*  150 */ {0, 386, 8, T_Pursue, nullptr, At(151)},
    /*  151 */ {0, 387, 10, T_Pursue, nullptr, At(152)},
    /*  152 */ {0, 387, 3, nullptr, nullptr, At(153)},
    /*  153 */ {0, 388, 8, T_Pursue, nullptr, At(148)},
    /*  154 */ {0, 393, 15, nullptr, A_DeathCry, At(155)},
    /*  155 */ {0, 394, 15, nullptr, nullptr, At(156)},
    /*  156 */ {0, 395, 15, nullptr, nullptr, At(157)},
    /*  157 */ {0, 392, 0, nullptr, nullptr, At(157)},
    /*  158 */ {0, 389, 30, nullptr, nullptr, At(159)},
    /*  159 */ {0, 390, 10, nullptr, A_Fire, At(160)},
    /*  160 */ {0, 391, 10, nullptr, A_Fire, At(161)},
    /*  161 */ {0, 390, 10, nullptr, A_Fire, At(162)},
    /*  162 */ {0, 391, 10, nullptr, A_Fire, At(163)},
    /*  163 */ {0, 390, 10, nullptr, A_Fire, At(164)},
    /*  164 */ {0, 391, 10, nullptr, A_Fire, At(165)},
    /*  165 */ {0, 389, 10, nullptr, nullptr, At(148)},
    /*  166 */ {0, 307, 0, T_Idle, nullptr, At(166)},
    /*  167 */ {0, 307, 10, T_Darter, nullptr, At(168)},
    /*  168 */ {0, 307, 3, nullptr, nullptr, At(169)},
    /*  169 */ {0, 308, 8, T_Darter, nullptr, At(170)},
    /*  170 */ {0, 309, 10, T_Darter, nullptr, At(171)},
    /*  171 */ {0, 309, 3, nullptr, nullptr, At(172)},
    /*  172 */ {0, 310, 8, T_Darter, nullptr, At(167)},
    /*  173 */ {0, 307, 1, nullptr, nullptr, At(174)},
    /*  174 */ {0, 307, 10, nullptr, A_DeathCry, At(175)},
    /*  175 */ {0, 307, 10, nullptr, nullptr, At(176)},
    /*  176 */ {0, 313, 10, nullptr, nullptr, At(177)},
    /*  177 */ {0, 314, 10, nullptr, nullptr, At(178)},
    /*  178 */ {0, 315, 10, nullptr, nullptr, At(179)},
    /*  179 */ {0, 316, 20, nullptr, A_BeginKillReplay, At(179)},
    /*  180 */ {0, 316, 20, nullptr, nullptr, At(180)},
    /*  181 */ {0, 311, 30, nullptr, nullptr, At(182)},
    /*  182 */ {0, 312, 10, nullptr, A_ThrowDart, At(167)},
    /*  183 */ {0, 317, 6, T_Missile, nullptr, At(184)},
    /*  184 */ {0, 318, 6, T_Missile, nullptr, At(185)},
    /*  185 */ {0, 319, 6, T_Missile, nullptr, At(186)},
    /*  186 */ {0, 320, 6, T_Missile, nullptr, At(183)},
    /*  187 */ {0, 360, 0, T_Idle, nullptr, At(187)},
    /*  188 */ {0, 360, 10, T_Bomber, nullptr, At(189)},
    /*  189 */ {0, 360, 3, nullptr, nullptr, At(190)},
    /*  190 */ {0, 361, 8, T_Bomber, nullptr, At(191)},
    /*  191 */ {0, 362, 10, T_Bomber, nullptr, At(192)},
    /*  192 */ {0, 362, 3, nullptr, nullptr, At(193)},
    /*  193 */ {0, 363, 8, T_Bomber, nullptr, At(188)},
    /*  194 */ {0, 360, 1, nullptr, nullptr, At(195)},
    /*  195 */ {0, 360, 1, nullptr, A_DeathCry, At(196)},
    /*  196 */ {0, 360, 10, nullptr, nullptr, At(197)},
    /*  197 */ {0, 366, 10, nullptr, nullptr, At(198)},
    /*  198 */ {0, 367, 10, nullptr, nullptr, At(199)},
    /*  199 */ {0, 368, 10, nullptr, nullptr, At(200)},
    /*  200 */ {0, 369, 20, nullptr, nullptr, At(200)},
    /*  201 */ {0, 364, 30, nullptr, nullptr, At(202)},
    /*  202 */ {0, 365, 10, nullptr, A_ThrowRocket, At(188)},
    /*  203 */ {0, 396, 0, T_Idle, nullptr, At(203)},
    /*  204 */ {0, 396, 10, T_Gunner, nullptr, At(205)},
    /*  205 */ {0, 396, 3, nullptr, nullptr, At(206)},
    /*  206 */ {0, 397, 8, T_Gunner, nullptr, At(207)},
    /*  207 */ {0, 398, 10, T_Gunner, nullptr, At(208)},
    /*  208 */ {0, 398, 3, nullptr, nullptr, At(209)},
    /*  209 */ {0, 399, 8, T_Gunner, nullptr, At(204)},
    /*  210 */ {0, 396, 1, nullptr, nullptr, At(211)},
    /*  211 */ {0, 396, 1, nullptr, A_DeathCry, At(212)},
    /*  212 */ {0, 396, 10, nullptr, nullptr, At(213)},
    /*  213 */ {0, 404, 10, nullptr, nullptr, At(214)},
    /*  214 */ {0, 405, 10, nullptr, nullptr, At(215)},
    /*  215 */ {0, 406, 10, nullptr, nullptr, At(216)},
    /*  216 */ {0, 407, 20, nullptr, nullptr, At(216)},
    /*  217 */ {0, 400, 30, nullptr, nullptr, At(218)},
    /*  218 */ {0, 401, 10, nullptr, A_ThrowRocket, At(219)},
    /*  219 */ {0, 402, 10, nullptr, A_Fire, At(220)},
    /*  220 */ {0, 403, 10, nullptr, A_Fire, At(221)},
    /*  221 */ {0, 402, 10, nullptr, A_Fire, At(222)},
    /*  222 */ {0, 403, 10, nullptr, A_Fire, At(204)},
    /*  223 */ {0, 321, 0, T_Idle, nullptr, At(223)},
    /*  224 */ {0, 321, 10, T_Decoy, nullptr, At(225)},
    /*  225 */ {0, 321, 3, nullptr, nullptr, At(226)},
    /*  226 */ {0, 322, 8, T_Decoy, nullptr, At(227)},
    /*  227 */ {0, 323, 10, T_Decoy, nullptr, At(228)},
    /*  228 */ {0, 323, 3, nullptr, nullptr, At(229)},
    /*  229 */ {0, 324, 8, T_Decoy, nullptr, At(224)},
    /*  230 */ {0, 328, 10, nullptr, A_DeathCry, At(231)},
    /*  231 */ {0, 329, 10, nullptr, nullptr, At(232)},
    /*  232 */ {0, 330, 10, nullptr, nullptr, At(233)},
    /*  233 */ {0, 331, 10, nullptr, nullptr, At(234)},
    /*  234 */ {0, 332, 10, nullptr, nullptr, At(235)},
    /*  235 */ {0, 333, 0, nullptr, nullptr, At(235)},
    /*  236 */ {0, 325, 8, nullptr, A_SpitFlame, At(237)},
    /*  237 */ {0, 325, 8, nullptr, A_SpitFlame, At(238)},
    /*  238 */ {0, 325, 8, nullptr, A_SpitFlame, At(239)},
    /*  239 */ {0, 325, 8, nullptr, A_SpitFlame, At(240)},
    /*  240 */ {0, 325, 8, nullptr, A_SpitFlame, At(241)},
    /*  241 */ {0, 325, 8, nullptr, A_SpitFlame, At(242)},
    /*  242 */ {0, 325, 8, nullptr, A_SpitFlame, At(243)},
    /*  243 */ {0, 325, 8, nullptr, A_SpitFlame, At(244)},
    /*  244 */ {0, 325, 8, nullptr, nullptr, At(224)},
    // The flame flies every frame like the dart and the rocket, so its
    // per-tic speed gives the same travel at any frame rate.
    /*  245 */ {0, 326, 6, T_Missile, nullptr, At(246)},
    /*  246 */ {0, 327, 6, T_Missile, nullptr, At(245)},
    /*  247 */ {0, 334, 0, T_Idle, nullptr, At(247)},
    /*  248 */ {0, 334, 10, T_Pursue, A_StompSound, At(249)},
    /*  249 */ {0, 334, 6, nullptr, nullptr, At(250)},
    /*  250 */ {0, 335, 8, T_Pursue, nullptr, At(251)},
    /*  251 */ {0, 336, 10, T_Pursue, A_StompSound, At(252)},
    /*  252 */ {0, 336, 6, nullptr, nullptr, At(253)},
    /*  253 */ {0, 337, 8, T_Pursue, nullptr, At(248)},
    /*  254 */ {0, 342, 10, nullptr, A_DeathCry, At(255)},
    /*  255 */ {0, 343, 10, nullptr, nullptr, At(256)},
    /*  256 */ {0, 344, 10, nullptr, A_ShedArmor, At(257)},
    /*  257 */ {0, 341, 0, nullptr, nullptr, At(257)},
    /*  258 */ {0, 338, 30, nullptr, nullptr, At(259)},
    /*  259 */ {0, 339, 10, nullptr, A_Fire, At(260)},
    /*  260 */ {0, 340, 10, nullptr, A_Fire, At(261)},
    /*  261 */ {0, 339, 10, nullptr, A_Fire, At(262)},
    /*  262 */ {0, 340, 10, nullptr, A_Fire, At(263)},
    /*  263 */ {0, 339, 10, nullptr, A_Fire, At(248)},
    /*  264 */ {0, 345, 6, T_Pursue, nullptr, At(265)},
    /*  265 */ {0, 345, 4, nullptr, nullptr, At(266)},
    /*  266 */ {0, 346, 2, T_Pursue, nullptr, At(267)},
    /*  267 */ {0, 347, 6, T_Pursue, nullptr, At(268)},
    /*  268 */ {0, 347, 4, nullptr, nullptr, At(269)},
    /*  269 */ {0, 348, 2, T_Pursue, nullptr, At(264)},
    /*  270 */ {0, 345, 10, nullptr, nullptr, At(271)},
    /*  271 */ {0, 345, 1, nullptr, A_DeathCry, At(272)},
    /*  272 */ {0, 345, 10, nullptr, nullptr, At(273)},
    /*  273 */ {0, 353, 10, nullptr, A_Gurgle, At(274)},
    /*  274 */ {0, 354, 10, nullptr, nullptr, At(275)},
    /*  275 */ {0, 355, 10, nullptr, nullptr, At(276)},
    /*  276 */ {0, 356, 10, nullptr, nullptr, At(277)},
    /*  277 */ {0, 357, 10, nullptr, nullptr, At(278)},
    /*  278 */ {0, 358, 10, nullptr, nullptr, At(279)},
    /*  279 */ {0, 359, 10, nullptr, nullptr, At(280)},
    /*  280 */ {0, 352, 20, nullptr, A_BeginKillReplay, At(280)},
    /*  281 */ {0, 352, 20, nullptr, nullptr, At(281)},
    /*  282 */ {0, 349, 30, nullptr, nullptr, At(283)},
    /*  283 */ {0, 350, 10, nullptr, A_Fire, At(284)},
    /*  284 */ {0, 351, 10, nullptr, A_Fire, At(285)},
    /*  285 */ {0, 350, 10, nullptr, A_Fire, At(286)},
    /*  286 */ {0, 351, 10, nullptr, A_Fire, At(287)},
    /*  287 */ {0, 350, 10, nullptr, A_Fire, At(264)},
    /*  288 */ {0, 408, 12, T_VictorRun, nullptr, At(289)},
    /*  289 */ {0, 408, 3, nullptr, nullptr, At(290)},
    /*  290 */ {0, 409, 8, T_VictorRun, nullptr, At(291)},
    /*  291 */ {0, 410, 12, T_VictorRun, nullptr, At(292)},
    /*  292 */ {0, 410, 3, nullptr, nullptr, At(293)},
    /*  293 */ {0, 411, 8, T_VictorRun, nullptr, At(288)},
    /*  294 */ {0, 412, 14, T_VictorJump, nullptr, At(295)},
    /*  295 */ {0, 413, 14, T_VictorJump, A_VictorYell, At(296)},
    /*  296 */ {0, 414, 14, T_VictorJump, nullptr, At(297)},
    /*  297 */ {0, 415, 300, nullptr, A_VictorDone, At(297)},
};

ActorState* EnemyState(int index) { return At(index); }

// The inverse of EnemyState, giving a plain number in place of a pointer. The state must point
// into enemyStates, since the pointer subtraction has no meaning for null or for a row of another
// table.
int32_t EnemyStateReference(const ActorState* state) {
    return static_cast<int32_t>(state - enemyStates) + ENEMY_STATE_FIRST;
}

// Checks the range that EnemyState leaves unchecked, so it suits numbers that are not constants of
// the code. The caller must handle nullptr, which as a currentState marks an actor for removal.
const ActorState* EnemyStateFromReference(int32_t reference) {
    if (reference < ENEMY_STATE_FIRST || reference > ENEMY_STATE_LAST) {
        return nullptr;
    }
    return At(reference);
}

// ---- walking --------------------------------------------------------------------

namespace {

constexpr int32_t PROJECTILE_HALFSIZE = 0x2000;
constexpr Fixed16 PROJECTILE_HIT = 0xBFFF;
constexpr int32_t DART_SPEED = 0x2500;
constexpr int32_t ROCKET_SPEED = 0x2500;
constexpr int32_t FLAME_SPEED = 0x3000;
constexpr int32_t UNARMORED_SPEED = 2560;
constexpr int32_t VICTOR_RUN_SPEED = 2048;
constexpr int32_t VICTOR_JUMP_SPEED = 680;
constexpr int32_t RUNNING_PLAYER = 6000;  // stepTotal of a running player: harder to hit
constexpr Fixed16 POINT_BLANK = 0x14000;
constexpr Fixed16 MAUL_REACH = 0x20000;
// Above the largest random byte, 255, so a byte compared against it is always lower.
constexpr int SURE_SHOT = 300;

// The larger of the two axis distances, so a diagonal counts no more than a straight line: 3 tiles
// across and 1 down is 3. It compares grid tiles, so 0 means the same tile.
int TileDistanceToPlayer(const Actor* actor) {
    const int dx = std::abs(playerActor->gridX - actor->gridX);
    const int dy = std::abs(playerActor->gridY - actor->gridY);
    return dx > dy ? dx : dy;
}

// The beforeStep hook of houndWalk. Subtracting this frame's move asks whether the hound could
// touch the player within the frame: at 0x11000 away on an axis with a move of 0x1000, the result
// is exactly PLAYERCONTACT and that axis passes. Returning true stops the walk, so the hound does
// not also step after the leap state is set.
bool HoundLeaps(Actor* actor, int32_t move) {
    if (std::abs(playerActor->x - actor->x) - move <= PLAYERCONTACT &&
        std::abs(playerActor->y - actor->y) - move <= PLAYERCONTACT) {
        SetActorState(actor, EnemyState(ST_HOUND_LEAP));
        return true;
    }
    return false;
}

// The one rule set with the bounds check, as it alone takes its headings from path markers rather
// than from the player's position.
const WalkRules patrolWalk = {FollowPathMarker, DOORWAIT_NORMAL, nullptr, true};
const WalkRules chaseWalk = {ChooseChaseHeading, DOORWAIT_NORMAL, nullptr, false};
const WalkRules dodgeWalk = {ChooseDodgeHeading, DOORWAIT_NORMAL, nullptr, false};
// The hound, phantom and decoy sets do not wait for doors. The thrower sets use DOORWAIT_RETRY, so
// they step through an opened door even while a demo is recorded, unlike the patrol, chase and
// dodge sets.
const WalkRules houndWalk = {ChooseDodgeHeading, DOORWAIT_NONE, HoundLeaps, false};
const WalkRules phantomWalk = {ChooseChaseHeading, DOORWAIT_NONE, nullptr, false};
const WalkRules decoyWalk = {ChooseDodgeHeading, DOORWAIT_NONE, nullptr, false};
const WalkRules throwerFlee = {ChooseFleeHeading, DOORWAIT_RETRY, nullptr, false};
const WalkRules throwerDodge = {ChooseDodgeHeading, DOORWAIT_RETRY, nullptr, false};
const WalkRules throwerChase = {ChooseChaseHeading, DOORWAIT_RETRY, nullptr, false};

// 0 stands for a kind without a gun attack. A kind added here also needs a shooting chain that
// leads back to its chase states, or it would not resume walking after the shot.
int ShootState(ActorKind kind) {
    switch (kind) {
        case KIND_SENTRY: return ST_SENTRY_SHOOT;
        case KIND_CAPTAIN: return ST_CAPTAIN_SHOOT;
        case KIND_ELITE: return ST_ELITE_SHOOT;
        case KIND_BRUTE: return ST_BRUTE_SHOOT;
        case KIND_WARDEN: return ST_WARDEN_SHOOT;
        case KIND_WARDEN2: return ST_WARDEN2_SHOOT;
        case KIND_ARMORED: return ST_ARMORED_SHOOT;
        case KIND_UNARMORED: return ST_UNARMORED_SHOOT;
        default: return 0;
    }
}

// Chance (against a random byte) that a chasing gunman with line of sight shoots this frame.
int ShotChance(const Actor* actor, int distance) {
    // Also keeps the divisions below from dividing by zero.
    if (distance == 0) {
        return SURE_SHOT;
    }
    // While a demo is recorded, nearness is judged by stepLeft and not by exact positions as
    // below, so the two branches can give different chances for the same scene.
    if (recordingDemo) {
        return distance == 1 && actor->stepLeft <= 0x3FFF ? SURE_SHOT : frameTics * 16 / distance;
    }
    if (distance == 1 && std::abs(actor->x - playerActor->x) < POINT_BLANK &&
        std::abs(actor->y - playerActor->y) < POINT_BLANK) {
        return SURE_SHOT;
    }
    // Chance out of 256 for this frame, scaled by frameTics to keep the rate steady: 2 tics at 4
    // tiles give 8, about 3 percent. Once the distance exceeds frameTics * 16 the integer division
    // gives 0 and no shot can come.
    return frameTics * 16 / distance;
}

// The common walk of the three throwing bosses.
void ThrowerChase(Actor* actor, int throwState) {
    const int distance = TileDistanceToPlayer(actor);
    bool dodge = false;
    if (HasLineOfSight(actor)) {
        actor->unsighted = 0;
        // 2 tics give 16 chances in 256. The pool is checked up front so that a boss does not go
        // through a throw that cannot produce a missile.
        if (US_RandomByte() < frameTics * 8 && ActorPoolHasFreeRecord()) {
            SetActorState(actor, EnemyState(throwState));
            return;
        }
        dodge = true;
    } else {
        actor->unsighted = 1;
    }
    // Nearness beats sight: within 3 tiles the boss backs off whether or not it sees the player.
    // Farther away it zigzags when it has sight and takes the plain chase heading when it has not.
    WalkActor(actor, distance <= 3 ? throwerFlee : dodge ? throwerDodge : throwerChase);
}

// The default serves the flame, which does little damage by itself; the spitting chain has eight
// rows in succession that each launch one.
int ProjectileDamage(ActorKind kind) {
    switch (kind) {
        case KIND_DART: return 30;
        case KIND_ROCKET: return 20;
        default: return 6;
    }
}

// Whole degrees 0..359 of the direction from one position toward another.
int DegreesToward(Fixed16 fromX, Fixed16 fromY, Fixed16 toX, Fixed16 toY) {
    // Map y grows to the south, so the y difference is reversed to make 90 degrees north. A target
    // straight south gives -90, lifted to 270. The final % 360 catches a tiny negative angle whose
    // sum rounds up to a full turn.
    const double angle = std::atan2(static_cast<double>(fromY - toY), static_cast<double>(toX - fromX));
    const double turn = 2 * 3.14159265358979323846;
    return static_cast<int>((angle < 0 ? angle + turn : angle) * 360 / turn) % 360;
}

// The missile gets 1 tic, so its first update already moves on to the next state in its chain.
// NEVEROCCUPY keeps it out of tileOccupant, so it neither blocks tiles nor wipes the thrower's
// entry.
void Launch(Actor* thrower, int state, ActorKind kind, int32_t speed, int sound) {
    // A thrower that began its throw may find the pool filled since; the
    // throw then comes to nothing.
    Actor* missile = SpawnActorAt(thrower, EnemyState(state), 1, kind, NEVEROCCUPY);
    if (!missile) return;
    missile->heading = MD_NONE;
    missile->angle = static_cast<int16_t>(DegreesToward(thrower->x, thrower->y, playerActor->x, playerActor->y));
    missile->moveSpeed = speed;
    PlaySoundAt(sound, missile->x, missile->y);
}

struct ShotDamage {
    int near, middle, far;
};

// Difficulty 2 softens the hits of three kinds; the others do the same damage at each setting. The
// bands are chosen in A_Fire: near up to 1 tile, middle up to 3, far beyond that.
ShotDamage GunDamage(ActorKind kind) {
    const bool mild = gameState.difficulty == 2;
    switch (kind) {
        case KIND_ELITE: return {14, 10, 6};
        case KIND_WARDEN:
        case KIND_UNARMORED: return mild ? ShotDamage{8, 6, 3} : ShotDamage{12, 8, 4};
        case KIND_ARMORED: return mild ? ShotDamage{12, 8, 5} : ShotDamage{16, 12, 7};
        default: return {18, 14, 10};
    }
}

int ShotSound(ActorKind kind) {
    switch (kind) {
        case KIND_ELITE: return SOUND_ELITESHOT;
        case KIND_WARDEN:
        case KIND_ARMORED:
        case KIND_UNARMORED: return SOUND_HEAVYSHOT;
        case KIND_GUNNER: return SOUND_ROCKETLAUNCH;
        default: return SOUND_ENEMYSHOT;
    }
}

bool CriesAtItsPlace(ActorKind kind) {
    return kind == KIND_SENTRY || kind == KIND_CAPTAIN || kind == KIND_ELITE || kind == KIND_HOUND ||
           kind == KIND_BRUTE;
}

int DeathCrySound(ActorKind kind) {
    static const int sentryCries[8] = {SOUND_SENTRYDEATH1, SOUND_SENTRYDEATH2, SOUND_SENTRYDEATH3, SOUND_SENTRYDEATH4,
                                       SOUND_SENTRYDEATH5, SOUND_SENTRYDEATH6, SOUND_SENTRYDEATH7, SOUND_SENTRYDEATH8};
    switch (kind) {
        case KIND_SENTRY: return sentryCries[US_RandomByte() % 8];
        case KIND_CAPTAIN: return SOUND_CAPTAINDEATH;
        case KIND_ELITE: return SOUND_ELITEDEATH;
        case KIND_HOUND: return SOUND_HOUNDDEATH;
        case KIND_BRUTE: return SOUND_BRUTEDEATH;
        case KIND_WARDEN: return SOUND_WARDENDEATH;
        case KIND_DARTER: return SOUND_DARTERDEATH;
        case KIND_DECOY: return SOUND_DECOYDEATH;
        case KIND_ARMORED: return SOUND_ARMOREDDEATH;
        case KIND_UNARMORED: return SOUND_BOSSDEATH;
        case KIND_WARDEN2: return SOUND_WARDEN2DEATH;
        case KIND_BOMBER: return SOUND_BOMBERDEATH;
        case KIND_GUNNER: return SOUND_GUNNERDEATH;
        default: return -1;
    }
}

}  // namespace

// ---- per-frame routines -------------------------------------------------------------

void T_Idle(Actor* actor) { SightPlayer(actor); }

void T_Path(Actor* actor) {
    if (SightPlayer(actor)) {
        return;
    }
    WalkActor(actor, patrolWalk);
}

// With sight the actor either starts its shooting chain or zigzags closer; without sight it takes
// the plain chase heading. Sight is tested anew on each call, so the way of walking can change
// from one frame to the next.
void T_Pursue(Actor* actor) {
    if (gameState.victory) {
        return;
    }
    bool dodge = false;
    if (HasLineOfSight(actor)) {
        actor->unsighted = 0;
        const int shoot = ShootState(actor->kind);
        // The test on shoot comes first, so a kind without a shot draws no random byte. After the
        // switch the routine must return, or the actor would also walk this frame.
        if (shoot && US_RandomByte() < ShotChance(actor, TileDistanceToPlayer(actor))) {
            SetActorState(actor, EnemyState(shoot));
            return;
        }
        dodge = true;
    } else {
        actor->unsighted = 1;
    }
    WalkActor(actor, dodge ? dodgeWalk : chaseWalk);
}

// No sight test and no random shot: the hound zigzags in, and HoundLeaps alone decides when this
// walk turns into an attack.
void T_HoundChase(Actor* actor) { WalkActor(actor, houndWalk); }

void T_PhantomDrift(Actor* actor) { WalkActor(actor, phantomWalk); }

void T_Darter(Actor* actor) { ThrowerChase(actor, ST_DARTER_THROW); }

void T_Bomber(Actor* actor) { ThrowerChase(actor, ST_BOMBER_THROW); }

void T_Gunner(Actor* actor) { ThrowerChase(actor, ST_GUNNER_SHOOT); }

void T_Decoy(Actor* actor) {
    if (HasLineOfSight(actor)) {
        actor->unsighted = 0;
        // A quarter of the rate in ThrowerChase: 2 tics give 4 chances in 256. Unlike those bosses
        // the decoy does not back off when the player is near; it keeps zigzagging with or without
        // sight.
        if (US_RandomByte() < frameTics * 2 && ActorPoolHasFreeRecord()) {
            SetActorState(actor, EnemyState(ST_DECOY_SPIT));
            return;
        }
    } else {
        actor->unsighted = 1;
    }
    WalkActor(actor, decoyWalk);
}

void T_Missile(Actor* actor) {
    const int32_t distance = actor->moveSpeed * frameTics;
    // The % operator keeps the sign of its left side, so -90 would index the tables below their
    // start; adding a turn and reducing again yields 270.
    const int angle = ((actor->angle % 360) + 360) % 360;
    const Fixed16 dx = std::min<Fixed16>(FixedMulRounded(distance, cosineTable[angle]), TILEUNIT);
    // Negated because map y grows southward while the sine is positive toward the north; this
    // matches DegreesToward.
    const Fixed16 dy = std::min<Fixed16>(-FixedMulRounded(distance, sineTable[angle]), TILEUNIT);
    actor->x += dx;
    actor->y += dy;
    // Walls are tested before the player, so a missile that reaches both in one frame does no
    // damage. The grid tile is not updated on this path, so an exploding rocket keeps the last
    // tile it flew through.
    if (BoxTouchesTileCode(actor->x, actor->y, PROJECTILE_HALFSIZE)) {
        if (actor->kind == KIND_ROCKET) {
            PlaySoundAt(SOUND_EXPLOSION, actor->x, actor->y);
            SetActorState(actor, EnemyState(ST_EXPLOSION));
        } else {
            // A null state makes RunStateRoutine report the actor as gone, and UpdateActor then
            // returns its record. Removing it here instead would leave the caller working on a
            // freed record.
            actor->currentState = nullptr;
        }
        return;
    }
    // A direct hit ends the missile without an explosion, even for a rocket. The damage is applied
    // once, since the actor is removed in the same update.
    if (std::abs(actor->x - playerActor->x) <= PROJECTILE_HIT &&
        std::abs(actor->y - playerActor->y) <= PROJECTILE_HIT) {
        HurtPlayer(ProjectileDamage(actor->kind), actor);
        actor->currentState = nullptr;
        return;
    }
    actor->gridX = static_cast<uint16_t>(actor->x >> TILESHIFT);
    actor->gridY = static_cast<uint16_t>(actor->y >> TILESHIFT);
}

void T_VictorRun(Actor* actor) {
    int32_t move = VICTOR_RUN_SPEED * frameTics;
    // One frame's move can pass a tile centre, so it is spent in pieces. With a move of 4096 and
    // stepLeft 1000, the actor is set on the centre, 3096 is left, and FollowPathMarker is asked
    // for the next step.
    while (move > 0) {
        if (move < actor->stepLeft) {
            MoveObj(actor, move);
            return;
        }
        actor->x = TileCenter(actor->gridX);
        actor->y = TileCenter(actor->gridY);
        move -= actor->stepLeft;
        FollowPathMarker(actor);
        // aux1 counts the centres still to reach and starts at 6 in SpawnVictor; at 0 the rest of
        // the move is dropped and the jump begins. It also bounds the loop.
        if (--actor->aux1 == 0) {
            SetActorState(actor, EnemyState(ST_VICTOR_JUMP));
            return;
        }
    }
}

void T_VictorJump(Actor* actor) { MoveObj(actor, VICTOR_JUMP_SPEED * frameTics); }

// ---- expiry routines ------------------------------------------------------------------

void A_Fire(Actor* actor) {
    // The shot comes at the end of an aiming state, by which time the player may have gone behind
    // a wall or a door; then there is neither sound nor damage.
    if ((IsValidArea(actor->area) && !areaReached[actor->area]) || !HasLineOfSight(actor)) {
        return;
    }
    int distance = TileDistanceToPlayer(actor);
    // These two shoot as if a third nearer, which raises the hit chance and can also move the shot
    // into a stronger damage band: 4 tiles become 2, and 5 become 3 after rounding down.
    if (actor->kind == KIND_ELITE || actor->kind == KIND_WARDEN) {
        distance = distance * 2 / 3;
    }
    const bool seen = actor->flags & SEEN;
    const int base = stepTotal >= RUNNING_PLAYER ? 160 : 256;
    // A slow player at 4 tiles with SEEN set gives 256 - 64 = 192 in 256; a running one gives 96.
    // Without SEEN, distance costs half as much. At distance 0 a slow player is always hit, and a
    // result of 0 or less, such as 160 - 160 for a runner 10 tiles off with SEEN, never hits.
    const int chance = base - distance * (seen ? 16 : 8);
    PlaySoundAt(ShotSound(actor->kind), actor->x, actor->y);
    if (US_RandomByte() < chance) {
        const ShotDamage damage = GunDamage(actor->kind);
        HurtPlayer(distance <= 1 ? damage.near : distance <= 3 ? damage.middle : damage.far, actor);
    }
}

void A_Maul(Actor* actor) {
    PlaySoundAt(SOUND_HOUNDBITE, actor->x, actor->y);
    // The player may have moved since the leap began. The reach is twice PLAYERCONTACT, so a short
    // step back does not escape the bite; the sound comes either way.
    if (std::abs(playerActor->x - actor->x) <= MAUL_REACH && std::abs(playerActor->y - actor->y) <= MAUL_REACH) {
        HurtPlayer(8, actor);
    }
}

void A_ThrowDart(Actor* actor) { Launch(actor, ST_DART, KIND_DART, DART_SPEED, SOUND_DARTTHROW); }

void A_ThrowRocket(Actor* actor) { Launch(actor, ST_ROCKET, KIND_ROCKET, ROCKET_SPEED, SOUND_ROCKETLAUNCH); }

// Runs on expiry, so ExpireStates carries on from the state set here to the one after it: with a
// full pool the decoy rejoins its chase at the row following ST_DECOY_CHASE, and the rest of the
// burst is dropped.
void A_SpitFlame(Actor* actor) {
    if (!ActorPoolHasFreeRecord()) {
        SetActorState(actor, EnemyState(ST_DECOY_CHASE));
        return;
    }
    Launch(actor, ST_FLAME, KIND_FLAME, FLAME_SPEED, SOUND_FLAMESPIT);
}

// The flying state that calls this lasts 3 tics and leads to itself, so a puff is left each time
// it runs out. Expiry comes before the frame's flight, so the smoke appears where the rocket was
// before this frame's move.
void A_Puff(Actor* actor) {
    // Smoke is decoration only: none when the pool is full.
    SpawnActorAt(actor, EnemyState(ST_SMOKE), 6, KIND_INERT, NEVEROCCUPY);
}

void A_DeathCry(Actor* actor) {
    if (CriesAtItsPlace(actor->kind)) {
        // The map test comes first, so the extra random byte is drawn on map 9 alone; there a byte
        // of 0 replaces the usual cry with the special one.
        const bool specialCry = currentMap == 9 && US_RandomByte() == 0;
        PlaySoundAt(specialCry ? SOUND_SPECIALCRY : DeathCrySound(actor->kind), actor->x, actor->y);
        return;
    }
    const int sound = DeathCrySound(actor->kind);
    if (sound >= 0) {
        SD_PlaySound(sound);
    }
}

// Indexed by difficulty, 0 to 3; A_ShedArmor masks the index to stay within the table.
const int16_t unarmoredLife[4] = {500, 700, 800, 900};

// The dying actor stays behind as a body, and a new one is spawned in its place to go on fighting.
// Position, heading and stepLeft are copied together, because a step in progress ends on a tile
// centre only if they agree.
void A_ShedArmor(Actor* actor) {
    SpawnActorAt(actor->gridX, actor->gridY, EnemyState(ST_UNARMORED_CHASE));
    Actor* boss = newActor;
    boss->moveSpeed = UNARMORED_SPEED;
    boss->x = actor->x;
    boss->y = actor->y;
    boss->stepLeft = actor->stepLeft;
    boss->heading = actor->heading;
    // The body's flags are inherited, so the new actor must have TARGETABLE and lose OCCUPYIFFREE;
    // with that still set, UpdateActor would enter it in tileOccupant only when the cell was
    // empty.
    boss->flags = (actor->flags | TARGETABLE) & ~OCCUPYIFFREE;
    boss->kind = KIND_UNARMORED;
    boss->life = unarmoredLife[gameState.difficulty & 3];
}

void A_StompSound(Actor* actor) {
    if (AreaIsReached(actor->area)) {
        PlaySoundAt(SOUND_STOMP, actor->x, actor->y);
    }
}

void A_Gurgle(Actor*) { SD_PlaySound(SOUND_GURGLE); }

void A_VictorYell(Actor* actor) { PlaySoundAt(SOUND_VICTORYYELL, actor->x, actor->y); }

// Reached when the last jump state has run its 300 tics, so the final pose is held before the exit
// reason is set.
void A_VictorDone(Actor*) { exitReason = EXIT_VICTORY; }

// The grid tile is the one south of the player, but x and y are the player's own, so the figure
// starts from where the player stands. T_VictorRun snaps it to a tile centre when a step is
// finished.
void SpawnVictor() {
    SpawnActorAt(playerActor->gridX, playerActor->gridY + 1, EnemyState(ST_VICTOR_RUN));
    Actor* victor = newActor;
    victor->x = playerActor->x;
    victor->y = playerActor->y;
    victor->kind = KIND_VICTOR;
    victor->heading = MD_NORTH;
    victor->aux1 = 6;
}

// ---- the boss-kill replay ----------------------------------------------------------

namespace {

constexpr uint8_t DEFAULT_BORDER_COLOR = 23;
constexpr int REPLAY_PAUSE_TICS = 56;  // 800 ms
// 56 tics for 800 ms means 70 tics a second, so the dissolve takes 1 second and the wait of 300
// tics about 4.3.
constexpr int REPLAY_DISSOLVE_TICS = 70;
constexpr int REPLAY_WAIT_TICS = 300;
constexpr Fixed16 REPLAY_FIRST_DISTANCE = 0x14000;
constexpr Fixed16 REPLAY_DISTANCE_STEP = 0x1000;
constexpr Fixed16 REPLAY_LAST_DISTANCE = GRIDSIZE * TILEUNIT;

// Puts the player back where it stood at the kill, facing the boss, backed
// away along that line until it stands clear of walls (the search ends at
// the map's size, leaving the player at the kill spot).
void PlacePlayerFacing(const Actor* boss) {
    Actor* player = playerActor;
    player->x = gameState.killSpotX;
    player->y = gameState.killSpotY;
    // Taken from the kill spot before the player is backed away. Each spot tried below lies on the
    // line through the boss at this angle, so the player still faces the boss from there.
    const int angle = DegreesToward(player->x, player->y, boss->x, boss->y);
    player->angle = static_cast<int16_t>(angle);
    // Starts at 1.25 times the contact distance and backs off by 0x1000 at a time: 0x14000,
    // 0x15000, 0x16000 and so on. The first spot whose player-sized box touches no tile code is
    // taken.
    for (Fixed16 distance = REPLAY_FIRST_DISTANCE; distance < REPLAY_LAST_DISTANCE; distance += REPLAY_DISTANCE_STEP) {
        const Fixed16 x = boss->x - FixedMulRounded(distance, cosineTable[angle]);
        // With y growing southward the sine is added here: for a boss due north, angle 90, the
        // player is placed south of it.
        const Fixed16 y = boss->y + FixedMulRounded(distance, sineTable[angle]);
        if (!BoxTouchesTileCode(x, y, PLAYERSIZE)) {
            player->x = x;
            player->y = y;
            break;
        }
    }
    // These are derived from x and y and must be renewed after the jump, or the fine position and
    // the grid tile would still describe the old spot.
    playerFineX = static_cast<uint16_t>(player->x >> 8);
    playerFineY = static_cast<uint16_t>(player->y >> 8);
    player->gridX = static_cast<uint16_t>(player->x >> TILESHIFT);
    player->gridY = static_cast<uint16_t>(player->y >> TILESHIFT);
}

void ShowReplayTitle() {
    const int viewHeight = static_cast<int>(screenHeight) - 40 * static_cast<int>(scaleFactor);
    VL_BarScaledCoord(0, 0, static_cast<int>(screenWidth), viewHeight, playBorderColor);
    VL_DissolveIn(offscreenBuffer, 0, 0, static_cast<int>(screenWidth), viewHeight, REPLAY_DISSOLVE_TICS, false);
    if (playBorderColor == DEFAULT_BORDER_COLOR) {
        // The large letters are loaded for intermissions only: in play they
        // must be loaded here, or drawing them is fatal.
        LoadBigLetters();
        DrawBigText(0, 7, "Let's see that again!");
        FreeBigLetters();
    } else {
        currentFont = 1;
        textColor = 15;
        textBackColor = playBorderColor;
        textCursorX = 68;
        textCursorY = 45;
        US_WriteText("Let's see that again!");
    }
    VL_UpdateDisplay();
    IN_WaitForInput(REPLAY_WAIT_TICS);
}

// The default serves KIND_UNARMORED, so a new boss kind whose chain calls A_BeginKillReplay needs
// its own case, or it would be replayed with that boss's states.
int ReplayState(ActorKind kind) {
    switch (kind) {
        case KIND_WARDEN: return ST_WARDEN_REPLAY;
        case KIND_DARTER: return ST_DARTER_REPLAY;
        default: return ST_UNARMORED_REPLAY;
    }
}

}  // namespace

// Called when the last death state runs out. That state leads to itself, so the call comes again
// and again; killReplayShown makes the later ones do nothing, including those after the replay has
// run through the chain.
void A_BeginKillReplay(Actor* actor) {
    if (gameState.killReplayShown) {
        return;
    }
    gameState.killReplayShown = 1;
    EndFlashes();
    VL_WaitTics(REPLAY_PAUSE_TICS);
    // With the victory already set there is no replay, only the exit reason. The flag set above
    // still stops a second call.
    if (gameState.victory) {
        exitReason = EXIT_VICTORY;
        return;
    }
    ShowReplayTitle();
    PlacePlayerFacing(actor);
    DrawViewFrame();
    fadeInPending = true;
    // ExpireStates made this call and then steps to the next of whatever state is set here, so the
    // replay really begins with the second row of its chain; the state named by ReplayState serves
    // as a lead-in.
    SetActorState(actor, EnemyState(ReplayState(actor->kind)));
}
