// Node: prints the web module's frame times as JSON (frame_timing.mjs).
//   node bench/web/frame_timing_node.mjs build/wasm/package/morvex.mjs [ROUNDS]
import { resolve } from "node:path";
import { pathToFileURL } from "node:url";
import { timeFrames } from "./frame_timing.mjs";

const { loadMorvex } = await import(pathToFileURL(resolve(process.argv[2])).href);
console.log(JSON.stringify(await timeFrames(loadMorvex, { rounds: Number(process.argv[3] ?? 5) })));
