/*
 * Hands the store manager the three pack texts from BrevinaPacks as plain pointers.
 */
#include "ZKStoreManager.h"

#include "BrevinaPacks.h"

namespace brevina
{
std::vector<const char*> ZKStoreManager::embeddedPackTexts()
{
    return { BrevinaPacks::brvpack1_brevinaPack, BrevinaPacks::brvpack2_brevinaPack, BrevinaPacks::brvpack3_brevinaPack };
}
} // namespace brevina
