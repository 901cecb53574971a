// A plug-in's name: "morvex-" and the transition's slug. It names the
// file (morvex-<slug>.so), MLT's service (frei0r.morvex-<slug>) and
// GStreamer's element (frei0r-mixer-morvex-<slug>).
#ifndef MORVEX_FREI0R_PLUGIN_NAME_H
#define MORVEX_FREI0R_PLUGIN_NAME_H

#include "frei0r/fixed_text.h"

namespace morvex::frei0r {

constexpr FixedText PluginName(const char* slug)
{
    FixedText name;
    name.Append("morvex-").Append(slug);
    return name;
}

// MLT names a frei0r plug-in's service "frei0r." and the plug-in's name.
constexpr FixedText MltServiceName(const char* slug)
{
    FixedText name;
    name.Append("frei0r.").Append(PluginName(slug).text);
    return name;
}

}  // namespace morvex::frei0r

#endif
