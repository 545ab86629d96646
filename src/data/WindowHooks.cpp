#include "data/WindowHooks.h"

namespace gr {

WindowHooks& windowHooks()
{
    static WindowHooks hooks;
    return hooks;
}

} // namespace gr
