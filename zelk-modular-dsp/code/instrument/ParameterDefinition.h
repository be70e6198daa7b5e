#pragma once

// The common base of an instrument's parameter definition rows. A row declares one engine
// parameter before the signal path exists; the signal-path builder turns it into a Param
// and the processor into a host parameter. Its id is at once the engine parameter's name,
// the host parameter's id and the key of the value in presets and state: it never changes.

#include <cstdint>
#include <string>

namespace zelk
{
enum ModularParameterType : int32_t
{
    Linear = 0,
    Stepped = 1,
    Toggle = 2,
};

class ModularParameterDefinition
{
public:
    virtual ~ModularParameterDefinition() = default;

    int32_t type;
    std::string id;
    std::string name;
    int32_t nodeIndex;
    int32_t portIndex;
    int32_t targetPortIndex;

protected:
    ModularParameterDefinition(int32_t rowType, std::string rowId, std::string displayName, int32_t node, int32_t port,
                               int32_t targetPort)
        : type(rowType), id(std::move(rowId)), name(std::move(displayName)), nodeIndex(node), portIndex(port),
          targetPortIndex(targetPort)
    {
    }
};
} // namespace zelk
