// Part of the precompiled headers (cmake/GameTargets.cmake): the JSON library's reader and writer
// (parser, lexer, the two DOM builders, serializer), the largest code that every JSON-using unit
// generated for itself, are made once, in cmake/JsonInstances.cpp (compiled into engine_core, which
// every program links); the other units call those copies instead of compiling their own. Units
// built without the precompiled headers (GAME_PCH off, the clang fuzz build) still make their own.
// Measured with the compiler cache off on six of the heaviest units (backend client and services,
// races, tools, local backend), side by side at -Og, machine busy (load 34-37): 227 s of CPU
// without, 196 s with (-14%), objects 10-24% smaller.
#pragma once

#include <nlohmann/json.hpp>

namespace nlohmann::detail {
extern template class serializer<nlohmann::json>;
extern template class serializer<nlohmann::ordered_json>;
extern template class lexer<nlohmann::json, iterator_input_adapter<const char*>>;
extern template class parser<nlohmann::json, iterator_input_adapter<const char*>>;
extern template class lexer<nlohmann::json, iterator_input_adapter<std::string::const_iterator>>;
extern template class parser<nlohmann::json, iterator_input_adapter<std::string::const_iterator>>;
extern template class lexer<nlohmann::json, input_stream_adapter>;
extern template class parser<nlohmann::json, input_stream_adapter>;
extern template class json_sax_dom_parser<nlohmann::json>;
extern template class json_sax_dom_callback_parser<nlohmann::json>;
}  // namespace nlohmann::detail
