#include "ZKStoreManager.h"

#if BREVINA_HAS_EMBEDDED_PACKS
#include "BrevinaPacks.h"
#endif

namespace brevina
{
std::vector<const char*> ZKStoreManager::embeddedPackTexts()
{
#if BREVINA_HAS_EMBEDDED_PACKS
    return { BrevinaPacks::brvpack1_brevinaPack, BrevinaPacks::brvpack2_brevinaPack, BrevinaPacks::brvpack3_brevinaPack };
#else
    return {};
#endif
}
} // namespace brevina
