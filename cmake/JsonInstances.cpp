// The one copy of the JSON reader and writer that cmake/JsonExtern.h declares for every unit.
#include <nlohmann/json.hpp>

namespace nlohmann::detail {
template class serializer<nlohmann::json>;
template class serializer<nlohmann::ordered_json>;
template class lexer<nlohmann::json, iterator_input_adapter<const char*>>;
template class parser<nlohmann::json, iterator_input_adapter<const char*>>;
template class lexer<nlohmann::json, iterator_input_adapter<std::string::const_iterator>>;
template class parser<nlohmann::json, iterator_input_adapter<std::string::const_iterator>>;
template class lexer<nlohmann::json, input_stream_adapter>;
template class parser<nlohmann::json, input_stream_adapter>;
template class json_sax_dom_parser<nlohmann::json>;
template class json_sax_dom_callback_parser<nlohmann::json>;
}  // namespace nlohmann::detail
