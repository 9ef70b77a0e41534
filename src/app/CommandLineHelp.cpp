/*
 * Overrides two CLI11 formatter hooks so that the usage is fixed text and options show only their
 * type name.
 */
#include "app/CommandLineHelp.h"

namespace app {

std::string CommandLineHelp::make_usage(const CLI::App* /*app*/, std::string /*name*/) const {
    return std::string("Usage:\n") + kUsage;
}

std::string CommandLineHelp::make_option_opts(const CLI::Option* option) const {
    // A flag takes no value, so nothing follows its name.
    if (option->get_type_size() == 0) {
        return {};
    }
    std::string text = " " + option->get_type_name();
    if (option->get_expected_max() == CLI::detail::expected_max_vector_size) {
        text += " ...";
    }
    return text;
}

}  // namespace app
