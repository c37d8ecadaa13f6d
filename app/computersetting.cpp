#include "app/computersetting.h"

twoply::MoverSetting moverSettingOf(const Options& options, int side) {
    twoply::MoverSetting setting;
    setting.search = options.search;
    setting.seconds = options.seconds;
    const bool searchesByTime = !twoply::isExact(options.search) || options.seconds > 0;
    setting.depth = !searchesByTime || options.depthCapped[side] ? options.brainSize[side] : 0;
    setting.threads = options.threads;
    return setting;
}
