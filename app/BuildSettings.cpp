/*
 * Gives each value set by a build macro one definition, shared through the header.
 */
#include "app/BuildSettings.h"

namespace tg {

const char* const kHostActivityClass = TG_HOST_ACTIVITY_CLASS;
const char* const kHostPickerClass = TG_HOST_PICKER_CLASS;
const char* const kMarketUrl = TG_MARKET_URL;
const char* const kRankKeys[10] = {TG_RANK_KEYS};

} // namespace tg
