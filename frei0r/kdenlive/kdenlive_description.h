// Kdenlive's description of one plug-in: the XML file Kdenlive reads from
// share/kdenlive/transitions/ to list a frei0r transition as a composition
// with parameters of its own kind. Without one, Kdenlive builds the
// composition from MLT's metadata, where every frei0r double is a constant
// from 0 to 1 that cannot be keyframed: the composition would stay on one
// frame.
//
// What a description holds, and why (Kdenlive's loader is
// src/transitions/transitionsrepository.cpp with
// src/assets/abstractassetsrepository.ipp; its parameters are read by
// src/assets/model/assetparametermodel.cpp):
// - <transition tag id>: tag is the MLT service the composition creates,
//   frei0r.morvex-<slug>; Kdenlive drops a file whose tag MLT does not
//   list. id, the name Kdenlive stores as kdenlive_id, is the same, as in
//   Kdenlive's own frei0r_*.xml. No type attribute: the kind comes from
//   MLT's metadata, a video composition between two tracks ("short" lists
//   a transition among the same-track mixes, which Kdenlive builds from
//   its own transitions and their reverse switch; a mixer of two fixed
//   inputs has none).
// - <name>, <description>, <author>: the catalogue's name with the slug,
//   as the web page titles it, and its description.
// - progress: type "switch", a check box ("Reverse") whose two values are
//   MLT keyframe strings passed on as they are: "0=0;-1=1", from 0 at the
//   composition's first frame to 1 at its last whatever its length, and
//   "0=1;-1=0" backwards. Kdenlive's own transitions that run over their
//   length (wipe.xml) do the same. A keyframed type ("animated") cannot
//   carry that course: Kdenlive 22.12 (Debian 12's) reads a keyframed
//   parameter's default as one number, so "0=0;-1=1" becomes the single
//   keyframe "0=0" and the composition stays on its first frame.
// - frames: type "constant", a number, shown as the frame count 1 to the
//   limit (factor: the limit; no decimals, so a whole number); Kdenlive
//   hands the plug-in count / limit, which it rounds back to the count.
// Defaults are in the plug-in's own units, min and max in the displayed
// ones, as in Kdenlive's descriptions.
#ifndef MORVEX_FREI0R_KDENLIVE_KDENLIVE_DESCRIPTION_H
#define MORVEX_FREI0R_KDENLIVE_KDENLIVE_DESCRIPTION_H

#include <string>

#include "engine/catalogue/transition_list.h"

namespace morvex::kdenlive {

// frei0r_morvex-<slug>.xml, after Kdenlive's frei0r_<name>.xml.
std::string DescriptionFileName(const TransitionListing& entry);

// The file's whole text, UTF-8.
std::string Description(const TransitionListing& entry);

}  // namespace morvex::kdenlive

#endif
