#include "tools/soundtrack/Arrangement.h"

#include "tools/soundtrack/ArrangementParts.h"

namespace soundtrack {

Score composeSoundtrack() {
    Score score;
    composeOpening(score);
    composeMiddle(score);
    composeLate(score);
    composeClosing(score);
    score.sort();
    return score;
}

}  // namespace soundtrack
