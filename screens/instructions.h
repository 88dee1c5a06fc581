#pragma once
// The help pop-ups: the instructions of the mahjong game (two pages built from the current
// player's tiles and the power-up holders) and the help of the match-3 mini game.

namespace qm {
// Pop-up 447: the instructions, on the page `page` (1 or 2).
void showinstructions();
// Pop-up 555: the help of the match-3 mini game.
void showpopswapmatch3help();
// One 3 x 3 match-3 picture centred at (x, y): items a, highlights b, moss or glow k, arrows on
// the twelve inner edges p, pointer over cell c (0 none).
void drawneuner(int x, int y, int a1, int a2, int a3, int a4, int a5, int a6, int a7, int a8, int a9, int b1, int b2,
                int b3, int b4, int b5, int b6, int b7, int b8, int b9, int k1, int k2, int k3, int k4, int k5, int k6,
                int k7, int k8, int k9, int p1, int p2, int p3, int p4, int p5, int p6, int p7, int p8, int p9, int p10,
                int p11, int p12, int c);
}  // namespace qm
