#pragma once
#include <string>
#include <string_view>

namespace razide::jobs {

// One byte of the web-search text as it appears in the link: ASCII letters,
// digits, "-", "." and "_" unchanged, space as "+", every other byte "%XX".
std::string encode_query_byte(unsigned char byte);

// The public web-search page for "<title> <company> job apply": the apply
// link of a listing that names none.
std::string web_search_link(std::string_view title, std::string_view company);

}  // namespace razide::jobs
