// The drawing functions, one per picture (or per family of pictures). Each returns a canvas
// of the size the show reads the file at; colour 0 is where the scene below shows through.
#pragma once

#include "tools/pictures/Canvas.h"

// 8x6 bold capitals of the title word: one of S, A, L, P, U, R.
Canvas drawTitleLetter(char letter);

Canvas drawEventName();  // gimlebu: the event's name, upper half
Canvas drawEventYear();  // 2006: the year, lower half
Canvas drawEmblem();     // zudade: round emblem within 25 pixels of the centre
Canvas drawGreyWall();   // greywall: brick wall in colours 7, 8, 15

Canvas drawDancer(int pose);  // dance1-4: pose 0-3, clear border for clamped spinning
Canvas drawHorn(int which);   // horn1-4: 0 trumpet, 1 trombone, 2 tuba, 3 French horn

Canvas drawFastIntro();          // fastintro: 800x50 scrolling strip
Canvas drawNameCard(int which);  // nick1-8: which 0-7

Canvas drawCreditTitle(bool music);  // code / music
Canvas drawCreditName(bool second);  // torvquil / vebbelo

Canvas drawGroupLogo();       // brakmo: 300x80
Canvas drawDividi();          // dividi: full picture, no transparency intended
Canvas drawSnakeInterface();  // snakeinterface: frame and panel

Canvas drawRotozoomTexture();  // rotozoom: 256x256, tiles seamlessly
Canvas drawBrakisTexture();    // brakis: 256x256, tiles seamlessly
