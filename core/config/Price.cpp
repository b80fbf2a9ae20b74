/*
 * Creates the free price on first use and shares it as const.
 */
#include "core/config/Price.h"

#include "core/config/ConfigJson.h"

namespace Orv::Core {

const std::shared_ptr<const Price>& Price::Free()
{
    static const std::shared_ptr<const Price> instance = std::make_shared<const Price>();
    return instance;
}

} // namespace Orv::Core
