#include "record/csv.h"

namespace tw::record {

std::string csvField(std::string_view text) {
    if (text.find_first_of(",\"\r\n") == std::string_view::npos) return std::string(text);
    std::string out = "\"";
    for (char c : text) {
        if (c == '"') out += '"';
        out += c;
    }
    return out + "\"";
}

std::string gameToCsv(const Game& game) {
    std::string out = "game,started_utc,type,control,white,black,ply,move,side,player,used_ms,clock_ms,added_ms\r\n";
    // The game's columns are the same on every row.
    std::string prefix = std::to_string(game.id) + "," + csvField(formatUtc(game.startedUnixMs)) + "," +
                         csvField(game.type) + "," + csvField(game.control) + "," + csvField(game.white) + "," +
                         csvField(game.black) + ",";
    for (const Press& press : game.presses) {
        const std::string& player = press.side == 1 ? game.white : press.side == 2 ? game.black : std::string();
        out += prefix;
        out += std::to_string(press.ply) + "," + std::to_string(moveOfPly(press.ply)) + "," +
               std::to_string(press.side) + "," + csvField(player) + "," + std::to_string(press.usedMs) + "," +
               std::to_string(press.clockMs) + "," + std::to_string(press.addedMs) + "\r\n";
    }
    return out;
}

}  // namespace tw::record
