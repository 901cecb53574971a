#!/usr/bin/env bash
# Packs the web module with npm, installs the tarball into a fresh project
# in a scratch folder (offline: a local tarball needs no registry) and uses
# it from Node by its package name; TypeScript files using it type-check, in
# a browser project (the DOM library) and in a Node project (without it).
#   tests/web/package_test.sh build/wasm/package
set -euo pipefail
package_dir=$(cd "$1" && pwd)
# The number of transitions, as the host header states it.
count=$(sed -n 's/^#define NPI_TRANSITION_COUNT \([0-9]*\)$/\1/p' "$(dirname "$0")/../../include/morvex/npi.h")
[ -n "$count" ] || { echo "package_test: no NPI_TRANSITION_COUNT in the host header" >&2; exit 1; }
scratch=$(mktemp -d "${TMPDIR:-/tmp}/morvex-package-test.XXXXXX")
trap 'rm -rf "$scratch"' EXIT
export npm_config_cache="$scratch/npm-cache" npm_config_update_notifier=false npm_config_fund=false npm_config_audit=false

cd "$scratch"
tarball=$(npm pack "$package_dir" --silent)
listed=$(tar -tzf "$tarball" | sort | tr '\n' ' ')
expected="package/LICENSE package/README.md package/morvex-engine.mjs package/morvex-engine.wasm package/morvex.d.ts package/morvex.mjs package/package.json "
if [ "$listed" != "$expected" ]; then
    echo "package_test: $tarball holds: $listed" >&2
    echo "package_test: expected:       $expected" >&2
    exit 1
fi

mkdir app && cd app
echo '{ "name": "app", "version": "1.0.0", "private": true, "type": "module" }' > package.json
npm install --offline --silent "../$tarball"
cat > use.mjs <<JS
import assert from "node:assert/strict";
import { loadMorvex } from "morvex";
const morvex = await loadMorvex();
assert.equal(morvex.transitions.length, $count);
const from = { data: new Uint8Array(4 * 2 * 4).fill(10), width: 4, height: 2 };
const to = { data: new Uint8Array(4 * 2 * 4).fill(200), width: 4, height: 2 };
const pair = morvex.pair(from, to);
// wipe-right, frame 0 of 1: the left half (2 of 4 columns) is the to-picture's
const frame = pair.paint("wipe-right", 0, 1);
assert.deepEqual([...frame.subarray(0, 16)], [200, 200, 200, 255, 200, 200, 200, 255, 10, 10, 10, 255, 10, 10, 10, 255]);
assert.throws(() => pair.paint("wipe-right", 1, 1), RangeError);
pair.free();
console.log("package_test: the installed package paints");
JS
node use.mjs

# The declarations, as a TypeScript project that installed the package sees them.
cat > use.ts <<'TS'
import { loadMorvex, type Transition } from "morvex";
const morvex = await loadMorvex();
const circle: Transition = morvex.transition("circle-in");
const pair = morvex.pair({ data: new Uint8ClampedArray(16), width: 2, height: 2 }, new ImageData(2, 2));
const mine: Uint8Array = pair.paint(circle.index, 0, 1, new Uint8Array(16));
const shown: ImageData | Uint8ClampedArray = pair.paintInPlace(circle.slug, 0, 1);
const sizes: number = pair.width * pair.height + mine.length + ("data" in shown ? shown.data : shown).length;
pair.free();
export { sizes };
TS
tsc --noEmit --strict --target es2022 --module nodenext --moduleResolution nodenext --lib es2022,dom use.ts

# A Node project has no DOM library: frames are byte arrays there.
cat > node-use.ts <<'TS'
import { loadMorvex, type Frame } from "morvex";
const morvex = await loadMorvex();
const pair = morvex.pair({ data: new Uint8Array(16), width: 2, height: 2 }, { data: new Uint8ClampedArray(16), width: 2, height: 2 });
const frame: Frame = pair.paint("circle-in", 0, 1);
const bytes: Uint8ClampedArray = pair.paintInPlace(0, 0, 1);
const total: number = frame.length + bytes.length;
pair.free();
export { total };
TS
tsc --noEmit --strict --target es2022 --module nodenext --moduleResolution nodenext --lib es2022 node-use.ts
echo "package_test: the declarations type-check with and without the DOM library"
