// Loads a PGN file's first game in three readers and prints, per reader, the
// [%clk] of each main-line ply in seconds as JSON: {"chess.js": [...],
// "pgn-parser": [...], "chessops": [...]}; a ply without one clock reads as
// null, one with two as "two". A reader that refuses the file prints
// {"error": "..."} in its place. Usage: node read_clocks.mjs FILE
import { readFileSync } from "node:fs";
import { Chess } from "chess.js";
import { parse } from "@mliebelt/pgn-parser";
import { parsePgn, parseComment } from "chessops/pgn";

const text = readFileSync(process.argv[2], "utf8").replace(/^\uFEFF/, "");

function seconds(clk) {
  const m = /^(\d+):(\d\d):(\d\d(?:\.\d+)?)$/.exec(clk.trim());
  return m ? Number(m[1]) * 3600 + Number(m[2]) * 60 + Number(m[3]) : NaN;
}

function clocksIn(comment) {
  const found = [...(comment ?? "").matchAll(/\[%clk\s+([^\]]+)\]/g)].map((m) => seconds(m[1]));
  return found.length === 0 ? null : found.length === 1 ? found[0] : "two";
}

// The first game's text: up to the second game's tags.
function firstGame(all) {
  const second = all.search(/\r?\n\r?\n\[Event /);
  return second < 0 ? all : all.slice(0, second);
}

function withChessJs() {
  const chess = new Chess();
  chess.loadPgn(firstGame(text));
  const comments = new Map(chess.getComments().map((c) => [c.fen, c.comment]));
  return chess.history({ verbose: true }).map((move) => clocksIn(comments.get(move.after)));
}

function withPgnParser() {
  const games = parse(text, { startRule: "games" });
  return games[0].moves.map((move) => {
    const clk = move.commentDiag?.clk;
    if (clk === undefined) return null;
    if (/\s/.test(clk.trim())) return "two";
    return seconds(clk);
  });
}

function withChessops() {
  const games = parsePgn(text);
  const out = [];
  for (const node of games[0].moves.mainline()) {
    const clocks = (node.comments ?? []).map((c) => parseComment(c).clock).filter((c) => c !== undefined);
    // Two comments each with a clock, or one comment read twice, is two.
    const all = (node.comments ?? []).map(clocksIn).filter((c) => c !== null);
    out.push(all.length > 1 || all.includes("two") ? "two" : clocks.length === 1 ? clocks[0] : null);
  }
  return out;
}

const result = {};
for (const [name, read] of [["chess.js", withChessJs], ["pgn-parser", withPgnParser], ["chessops", withChessops]]) {
  try {
    result[name] = read();
  } catch (e) {
    result[name] = { error: String(e.message ?? e).split("\n")[0] };
  }
}
process.stdout.write(JSON.stringify(result) + "\n");
