/*
 * Holds the one process-wide settings object, built on first use and shared by mutable reference.
 */
#include "common/ApplicationInfo.h"

namespace Quorin::Common {

ApplicationInfo& ApplicationInfo::Current()
{
    static ApplicationInfo info{"Quorin", "orv", ORV_DEFAULT_ASSETS_DIR};
    return info;
}

} // namespace Quorin::Common
