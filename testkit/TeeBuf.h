#pragma once
// What a sim traces, to the automatic player (or any stream buffer) and to a
// string kept for comparing.

#include <streambuf>
#include <string>

namespace testkit {

class TeeBuf : public std::streambuf {
public:
    TeeBuf(std::streambuf& player, std::string& copy) : player_(player), copy_(copy) {}

protected:
    int_type overflow(int_type c) override
    {
        if (c == traits_type::eof()) return traits_type::not_eof(c);
        const char ch = static_cast<char>(c);
        copy_.push_back(ch);
        player_.sputc(ch);
        return c;
    }
    std::streamsize xsputn(const char* s, std::streamsize n) override
    {
        copy_.append(s, static_cast<std::size_t>(n));
        player_.sputn(s, n);
        return n;
    }
    int sync() override { return player_.pubsync(); }

private:
    std::streambuf& player_;
    std::string& copy_;
};

}  // namespace testkit
