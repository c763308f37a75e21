// zxing-cpp 3 (the zxing-wasm package) as a benchmark peer, for any
// symbology: reads the grey (P5) or colour (P6) PNM files named on stdin,
// one path a line, and prints one line per file:
//
//   <path> TAB read|none|error TAB <median ms> TAB <format> TAB <bytes as hex>
//
//   node zxing_wasm_read.mjs FORMATS [RUNS] < list
//
// FORMATS is a comma-separated list of zxing-wasm format names ("EAN-13",
// "ITF", "Code39", "Code128", "PDF417", ...); RUNS (default 3) calls per
// file, of which the median time is printed. Each call reads at most one
// symbol, trying hard (rotations, inversions, downscaling) as the peer does
// by default. The pixels are handed over decoded (the package cannot decode
// every image format under node), so its time excludes file decoding.
//
// The package is loaded from the node_modules folder named by the
// environment variable ZXING_WASM_MODULES. When it is not there the script
// prints why on stderr and exits with status 3, so that a benchmark can
// leave the peer's column out.
import fs from "fs";
import path from "path";
import readline from "readline";
import { pathToFileURL } from "url";

const kSkipped = 3;
const modules = process.env.ZXING_WASM_MODULES || "";
const packageDir = path.join(modules, "zxing-wasm");
const entry = path.join(packageDir, "dist", "es", "reader", "index.js");
const wasm = path.join(packageDir, "dist", "reader", "zxing_reader.wasm");
if (!modules || !fs.existsSync(entry) || !fs.existsSync(wasm)) {
    process.stderr.write(`zxing-wasm: not found under "${modules}" (set ZXING_WASM_MODULES to a node_modules folder ` +
                         `holding zxing-wasm); skipped\n`);
    process.exit(kSkipped);
}
if (process.argv.length < 3) {
    process.stderr.write("usage: node zxing_wasm_read.mjs FORMATS [RUNS] < list of PNM files\n");
    process.exit(2);
}
const formats = process.argv[2].split(",").filter((f) => f.length > 0);
const runs = Math.max(1, parseInt(process.argv[3] || "3", 10) || 1);

const { readBarcodes, prepareZXingModule } = await import(pathToFileURL(entry).href);
// The binary is handed in, so nothing is fetched from the network.
await prepareZXingModule({ overrides: { wasmBinary: fs.readFileSync(wasm) }, fireImmediately: true });

// A binary PNM header: magic, width, height, maxval, each after
// whitespace and comments; returns the offset of the first pixel byte.
function parsePnm(bytes) {
    let at = 0;
    const fields = [];
    while (fields.length < 4) {
        while (at < bytes.length && /\s/.test(String.fromCharCode(bytes[at]))) ++at;
        if (bytes[at] === 0x23) {
            while (at < bytes.length && bytes[at] !== 0x0a) ++at;
            continue;
        }
        const start = at;
        while (at < bytes.length && !/\s/.test(String.fromCharCode(bytes[at]))) ++at;
        if (start === at) throw new Error("truncated header");
        fields.push(String.fromCharCode(...bytes.subarray(start, at)));
    }
    ++at;
    const [magic, w, h, maxval] = fields;
    const width = parseInt(w, 10), height = parseInt(h, 10);
    const channels = magic === "P5" ? 1 : magic === "P6" ? 3 : 0;
    if (channels === 0 || maxval !== "255" || !(width > 0) || !(height > 0)) throw new Error("not an 8-bit P5/P6 file");
    if (bytes.length - at < width * height * channels) throw new Error("truncated pixels");
    const rgba = new Uint8ClampedArray(width * height * 4);
    for (let i = 0; i < width * height; ++i) {
        const p = at + i * channels;
        rgba[4 * i] = bytes[p];
        rgba[4 * i + 1] = bytes[p + (channels === 3 ? 1 : 0)];
        rgba[4 * i + 2] = bytes[p + (channels === 3 ? 2 : 0)];
        rgba[4 * i + 3] = 255;
    }
    return { width, height, data: rgba };
}

const hex = (bytes) => Buffer.from(bytes).toString("hex");
const options = { formats, tryHarder: true, maxNumberOfSymbols: 1 };

const lines = readline.createInterface({ input: process.stdin, crlfDelay: Infinity });
for await (const line of lines) {
    const file = line.trim();
    if (file.length === 0) continue;
    let image;
    try {
        image = parsePnm(fs.readFileSync(file));
    } catch (e) {
        process.stdout.write(`${file}\terror\t0\t\t${String(e.message).replace(/\s+/g, " ")}\n`);
        continue;
    }
    const times = [];
    let results = [];
    for (let r = 0; r < runs; ++r) {
        const t0 = performance.now();
        results = await readBarcodes(image, options);
        times.push(performance.now() - t0);
    }
    times.sort((a, b) => a - b);
    const ms = times[Math.floor((times.length - 1) / 2)].toFixed(3);
    const found = results.find((x) => x.isValid);
    if (found) process.stdout.write(`${file}\tread\t${ms}\t${found.format}\t${hex(found.bytes)}\n`);
    else process.stdout.write(`${file}\tnone\t${ms}\t\t\n`);
}
