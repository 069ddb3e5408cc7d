// KALDOR.EXE on a second DOS: DOSBox-X, run headless by node, on processors
// older than the 386, on a FAT12 floppy that is full, and on a host folder
// that says it is. Each case is one
// start of the emulator with a CASES.BAT; what it tells comes back from the
// console, the files from the emulator's own file system. No output is
// redirected to a file in the batch: the engine can fail as such a program
// ends. Its SHARE takes locks without enforcing them: no lock case here.
//
//   node dosbox_x_test.js KALDOR.EXE
//
// Ends with "N passed, N failed" and status 1 on any failure; status 77 when
// the emulator is not installed (npm ci --prefix tests).
"use strict";

const { execFileSync } = require("child_process");
const fs = require("fs");
const os = require("os");
const path = require("path");

try {
  require("emulators");
} catch (error) {
  console.log("skipped: DOSBox-X is not installed; run: npm ci --prefix tests");
  process.exit(77);
}
const emulators = global.emulators;
emulators.pathPrefix = path.join(path.dirname(require.resolve("emulators")), "/");

const kSeconds = 30;  // the most one start may take; one takes about 1.5 s
// Each message as the console shows it: a line feed (CR LF) first.
// The messages as the tool's table has them (src/messages.h, the last from
// src/too_old.h, which the start-up prints), by their names there, each
// with a line feed as DOS prints it: CR LF.
const kTexts = (() => {
  const read = (name) => fs.readFileSync(path.join(__dirname, "..", "src", name), "latin1");
  const header = read("messages.h");
  const names = [.../enum class Message \{([^}]*)\}/.exec(header)[1].matchAll(/\b(k\w+),/g)].map((m) => m[1]);
  const table = /kMessages\[\] = \{([^}]*)\}/.exec(header)[1];
  const texts = [...table.matchAll(/"\\n([^"]+)"/g)].map((m) => m[1]);
  texts.push(/#define KALDOR_TOO_OLD_TEXT "([^"]*)"/.exec(read("too_old.h"))[1]);
  return Object.fromEntries(names.map((name, i) => [name, texts[i]]));
})();
function said(name, detail = "") {
  return "\r\n" + kTexts[name].replace("@", detail);
}
const kMessage = said("kTooOld");
const kBlank = " ".repeat(311) + "F";
const kOld = ".".repeat(311) + "F";
const kSmith = "SMITH" + kBlank.slice(5);

const exe = fs.readFileSync(process.argv[2]);
const scratch = fs.mkdtempSync(path.join(os.tmpdir(), "kaldor-dosbox-x-"));
let passed = 0;
let failed = 0;

function check(ok, what, detail) {
  if (ok) {
    passed++;
  } else {
    failed++;
    console.log(`FAILED: ${what}${detail === undefined ? "" : "\n  " + detail}`);
  }
}

function bytes(text) {
  return Uint8Array.from(Buffer.from(text, "latin1"));
}

// The lines of a batch file that call KALDOR with `tail`, then print
// "CASE name status" after whatever KALDOR printed.
function callLines(name, tail) {
  const lines = [`KALDOR ${tail}`, "SET S=0"];
  for (let status = 1; status <= 9; status++) lines.push(`IF ERRORLEVEL ${status} SET S=${status}`);
  lines.push(`ECHO CASE ${name} %S%`);
  return lines;
}

// Starts DOSBox-X once with KALDOR.EXE on drive C and the image `image`, if
// any, as drive A, runs `lines` as CASES.BAT until the console shows `until`
// (at most `seconds`), and returns the console and the files it left.
// `files` are put beside it first, and `mounts` are more lines of the
// autoexec that mount drives.
async function runDos({ cpu = "auto", version = "5.0", image = null, images = {}, files = {}, mounts = "", lines, until = "CASES DONE", seconds = kSeconds }) {
  const entries = [{ path: "KALDOR.EXE", contents: new Uint8Array(exe) }];
  for (const [name, contents] of Object.entries(files)) entries.push({ path: name, contents: bytes(contents) });
  if (image !== null) entries.push({ path: "A.IMG", contents: new Uint8Array(image) });
  for (const [drive, disk] of Object.entries(images)) {
    entries.push({ path: `${drive}.IMG`, contents: new Uint8Array(disk) });
    mounts += `imgmount ${drive.toLowerCase()} ${drive}.IMG -t hdd\n`;
  }
  const batch = ["@ECHO OFF", ...lines, "ECHO CASES DONE"].join("\r\n") + "\r\n";
  entries.push({ path: "CASES.BAT", contents: bytes(batch) });
  const mount = (image === null ? "" : "imgmount a A.IMG -t floppy\n") + mounts;
  entries.push({
    dosboxConf: `[cpu]\ncputype=${cpu}\ncore=normal\n[dos]\nver=${version}\n[autoexec]\nmount c .\n${mount}c:\nCALL CASES.BAT\n`,
    jsdosConf: { version: "8" },
  });
  const ci = await emulators.dosboxXNode(entries);
  const console = [];
  ci.events().onStdout((line) => console.push(line));
  const started = Date.now();
  const shown = () => console.some((line) => line.includes(until));
  while (!shown() && Date.now() - started < seconds * 1000) {
    await new Promise((resolve) => setTimeout(resolve, 100));
  }
  const done = shown();
  const read = async (name) => Buffer.from(await ci.fsReadFile(name));
  const tree = await ci.fsTree();
  const names = new Set(tree.nodes.map((node) => node.name));
  return { done, console, read, names, ci, seconds: (Date.now() - started) / 1000 };
}

// "CASE name status" lines, with what KALDOR printed on the line before them.
function cases(run) {
  const found = {};
  run.console.forEach((line, i) => {
    const match = /^(.*)CASE (\S+) (\d+)\s*$/.exec(line);
    if (match) found[match[2]] = { status: Number(match[3]), said: (run.console[i - 1] ?? "") + match[1] };
  });
  return found;
}

// A full 360 KB FAT12 floppy with the files `files` on it.
function fullFloppy(files) {
  const image = path.join(scratch, "full.img");
  fs.rmSync(image, { force: true });
  execFileSync("mkfs.fat", ["-C", image, "360"], { stdio: "ignore" });
  for (const [name, contents] of Object.entries(files)) {
    fs.writeFileSync(path.join(scratch, name), contents, "latin1");
    execFileSync("mcopy", ["-i", image, path.join(scratch, name), "::"]);
  }
  const free = Number(/([\d ]+) bytes free/.exec(execFileSync("mdir", ["-i", image, "::"]).toString())[1].replace(/ /g, ""));
  fs.writeFileSync(path.join(scratch, "FILL"), Buffer.alloc(free, 0x66));
  execFileSync("mcopy", ["-i", image, path.join(scratch, "FILL"), "::"]);
  return fs.readFileSync(image);
}

// A hard-disk image of one FAT32 partition of 512-byte clusters, from
// sector 63 (mtools reaches it at this offset), holding `files` and with
// `free` bytes left free.
const kFat32Partition = "@@" + 63 * 512;
function fat32Disk(free, files) {
  const sectors = 72 * 1024 * 2;  // 72 MiB: FAT32 wants 65,525 clusters at least
  const image = path.join(scratch, "fat32.img");
  const disk = Buffer.alloc(sectors * 512);
  // Type 0Ch (FAT32, LBA), from sector 63 to the end.
  const entry = Buffer.from([0x80, 1, 1, 0, 0x0c, 0xfe, 0xff, 0xff, 63, 0, 0, 0, 0, 0, 0, 0]);
  entry.writeUInt32LE(sectors - 63, 12);
  entry.copy(disk, 446);
  disk[510] = 0x55;
  disk[511] = 0xaa;
  fs.writeFileSync(image, disk);
  execFileSync("mkfs.fat", ["-F", "32", "-s", "1", "--offset", "63", image, String(Math.floor((sectors - 63) / 2))], { stdio: "ignore" });
  const drive = image + kFat32Partition;
  for (const [name, contents] of Object.entries(files)) {
    fs.writeFileSync(path.join(scratch, name), contents, "latin1");
    execFileSync("mcopy", ["-i", drive, path.join(scratch, name), "::"]);
  }
  const left = Number(/([\d ]+) bytes free/.exec(execFileSync("mdir", ["-i", drive, "::"]).toString())[1].replace(/ /g, ""));
  fs.writeFileSync(path.join(scratch, "FILL"), Buffer.alloc(left - free, 0x66));
  execFileSync("mcopy", ["-i", drive, path.join(scratch, "FILL"), "::"]);
  return fs.readFileSync(image);
}

function onFloppy(image, name) {
  fs.writeFileSync(path.join(scratch, "back.img"), image);
  try {
    return execFileSync("mcopy", ["-n", "-i", path.join(scratch, "back.img"), "::" + name, "-"], { stdio: ["ignore", "pipe", "ignore"] }).toString("latin1");
  } catch (error) {
    return null;
  }
}

// A copy of KALDOR.EXE with the 286 test's branch (test $0x7000, %ax; jz)
// made two NOPs: on a 286 it then goes on into 386 code.
function without286Check() {
  const copy = Buffer.from(exe);
  const at = copy.indexOf(Buffer.from([0xa9, 0x00, 0x70, 0x74]));
  if (at < 0) return null;
  copy[at + 3] = 0x90;
  copy[at + 4] = 0x90;
  return copy;
}

async function main() {
  const timings = [];
  // Before the 386: the message and status 6, and nothing touched.
  for (const cpu of ["8086", "80186", "286"]) {
    const run = await runDos({ cpu, lines: [...callLines("create", "REC.DAT C 1 smith"), ...callLines("help", "--help")] });
    timings.push(run.seconds);
    check(run.done, `${cpu}: the batch file ran to its end`, run.console.join("|"));
    const found = cases(run);
    for (const name of ["create", "help"]) {
      check(found[name]?.status === 6, `${cpu} ${name}: status 6`, JSON.stringify(found[name]));
      check(found[name]?.said === kMessage, `${cpu} ${name}: the message`, JSON.stringify(found[name]));
    }
    check(!run.names.has("REC.DAT"), `${cpu}: no file made`);
    await run.ci.exit();
  }
  // The test shows the 286 check itself: without it a 286 is not told.
  const unchecked = without286Check();
  check(unchecked !== null, "the 286 test's branch is found in KALDOR.EXE");
  if (unchecked !== null) {
    const saved = Buffer.from(exe);
    unchecked.copy(exe);
    const run = await runDos({ cpu: "286", lines: callLines("create", "REC.DAT C 1 smith"), until: "CASE create", seconds: 10 });
    saved.copy(exe);
    const found = cases(run);
    check(!(found.create?.status === 6 && found.create?.said === kMessage), "286 without its check: not refused", JSON.stringify(found));
    await run.ci.exit();
  }
  // DOS 2.11 on a 386.
  {
    const run = await runDos({ version: "2.11", lines: callLines("create", "REC.DAT C 1 smith") });
    const found = cases(run);
    check(found.create?.status === 6 && found.create?.said === kMessage, "DOS 2.11: status 6 and the message", JSON.stringify(found));
    check(!run.names.has("REC.DAT"), "DOS 2.11: no file made");
    await run.ci.exit();
  }
  // A full floppy: no status 0 for a record that did not fit; one over an
  // existing record needs no room.
  {
    const image = fullFloppy({ "EMPTY.DAT": "", "REC.DAT": kOld, "UPD.DAT": kOld });
    const run = await runDos({
      image,
      lines: [
        ...callLines("new", "A:NEW.DAT C 1 smith"),
        ...callLines("empty", "A:EMPTY.DAT U 2 jones"),
        ...callLines("over", "A:REC.DAT C 1 smith"),
        ...callLines("update", "A:UPD.DAT U 1 smith"),
      ],
    });
    timings.push(run.seconds);
    check(run.done, "full floppy: the batch file ran to its end", run.console.join("|"));
    const found = cases(run);
    check(found.new?.status === 5 && found.new?.said === said("kProblemWriting", "A:NEW.DAT"), "full floppy: a new record is status 5", JSON.stringify(found.new));
    check(found.empty?.status === 5 && found.empty?.said === said("kProblemWriting", "A:EMPTY.DAT"), "full floppy: an update of an empty file is status 5", JSON.stringify(found.empty));
    check(found.over?.status === 0, "full floppy: a create over a record is status 0", JSON.stringify(found.over));
    check(found.update?.status === 0, "full floppy: an update of a record is status 0", JSON.stringify(found.update));
    const after = await run.read("A.IMG");
    await run.ci.exit();
    fs.writeFileSync(path.join(scratch, "after.img"), after);
    let sound = true;
    let report = "";
    try {
      execFileSync("fsck.fat", ["-n", path.join(scratch, "after.img")], { stdio: "pipe" });
    } catch (error) {
      sound = false;
      report = String(error.stdout) + String(error.stderr);
    }
    check(sound, "full floppy: fsck.fat finds it sound", report);
    const created = onFloppy(after, "NEW.DAT");
    check(created === null || created === "", "full floppy: no new record left", JSON.stringify(created));
    check(onFloppy(after, "EMPTY.DAT") === "", "full floppy: the empty file is still empty");
    check(onFloppy(after, "REC.DAT") === kSmith, "full floppy: the new record over the old one");
    check(onFloppy(after, "UPD.DAT") === "SMITH" + " ".repeat(25) + kOld.slice(30), "full floppy: the updated record");
  }
  // A host folder that says it has no cluster free (-freesize 4096, a count
  // the emulator makes up): the record is written all the same.
  {
    const run = await runDos({
      files: { "EMPTY.DAT": "" },
      mounts: "mount e . -freesize 4096\n",
      lines: [...callLines("new", "E:NEW.DAT C 1 smith 3 4/7/91"), ...callLines("empty", "E:EMPTY.DAT U 1 smith")],
    });
    timings.push(run.seconds);
    check(run.done, "-freesize 4096: the batch file ran to its end", run.console.join("|"));
    const found = cases(run);
    check(found.new?.status === 0, "-freesize 4096: a new record is status 0", JSON.stringify(found.new));
    check(found.empty?.status === 0, "-freesize 4096: an update of an empty file is status 0", JSON.stringify(found.empty));
    const made = (await run.read("NEW.DAT")).toString("latin1");
    check(made === kSmith.slice(0, 50) + "04-07-91" + kSmith.slice(58), "-freesize 4096: the new record", JSON.stringify(made));
    const updated = (await run.read("EMPTY.DAT")).toString("latin1");
    check(updated === "SMITH" + " ".repeat(25), "-freesize 4096: the updated file", JSON.stringify(updated));
    await run.ci.exit();
  }
  // Names that name no DOS file, on a floppy with a folder SUB and AB.DAT:
  // each refused before any call that can make an entry, so no folder
  // gains an entry (fsck.fat misses a single stray one) and AB.DAT stays.
  {
    const image = path.join(scratch, "names.img");
    fs.rmSync(image, { force: true });
    execFileSync("mkfs.fat", ["-C", image, "360"], { stdio: "ignore" });
    execFileSync("mmd", ["-i", image, "::SUB"]);
    fs.writeFileSync(path.join(scratch, "AB.DAT"), kOld, "latin1");
    execFileSync("mcopy", ["-i", image, path.join(scratch, "AB.DAT"), "::"]);
    const listing = (file, folder) => execFileSync("mdir", ["-a", "-b", "-i", file, folder]).toString();
    const before = { root: listing(image, "::"), sub: listing(image, "::SUB") };
    // Quoted: the shell would read |, < and > itself; a quote in the name is
    // \" to KALDOR, and the value takes one more, so that the shell sees pairs.
    const tails = [];
    for (const c of "+,;=[]|<> ") for (const mode of [" C 1 x", " U 1 y"]) tails.push(`"A:A${c}B.DAT"${mode}`);
    tails.push('A:A\\"B.DAT C 1 x\\"', 'A:A\\"B.DAT U 1 y\\"', "A:.DAT C 1 x", "A:.DAT U 1 y", "A:SUB\\.DAT C 1 x", "A:.X C", "A:SUB\\.X U 1 y");
    const lines = [];
    tails.forEach((tail, i) => lines.push(...callLines(`name${i}`, tail)));
    lines.push(...callLines("nul", "NUL: C 1 smith"));
    const run = await runDos({ image: fs.readFileSync(image), lines });
    timings.push(run.seconds);
    check(run.done, "names: the batch file ran to its end", run.console.join("|"));
    const found = cases(run);
    tails.forEach((tail, i) => {
      const got = found[`name${i}`];
      check(got?.status === 3 && got?.said === said("kProblemOpening"), `names: ${tail} refused`, JSON.stringify(got));
    });
    // DOS opens a device by its name with a colon; DOSBox-X as DOSBox finds no such file.
    check(found.nul?.status === 0 || found.nul?.said === said("kNoSuchFile", "NUL:"), "names: NUL: is the device or no file", JSON.stringify(found.nul));
    const after = await run.read("A.IMG");
    await run.ci.exit();
    const back = path.join(scratch, "names-after.img");
    fs.writeFileSync(back, after);
    check(listing(back, "::") === before.root, "names: the root folder lists what it did", listing(back, "::"));
    check(listing(back, "::SUB") === before.sub, "names: SUB lists what it did", listing(back, "::SUB"));
    check(onFloppy(after, "AB.DAT") === kOld, "names: AB.DAT unchanged");
  }
  // FAT32 under DOS 7.1, whose 36h counts clusters scaled to fit 16 bits:
  // with 1 KiB free, a new record and an update of an empty file are
  // written; on a full FAT32 disk they are still refused.
  {
    const disks = { F: fat32Disk(1024, { "EMPTY.DAT": "" }), G: fat32Disk(0, { "EMPTY.DAT": "" }) };
    const run = await runDos({
      version: "7.1",
      images: disks,
      lines: [
        ...callLines("new", "F:NEW.DAT C 1 smith 3 4/7/91"),
        ...callLines("empty", "F:EMPTY.DAT U 1 smith"),
        ...callLines("fullnew", "G:NEW.DAT C 1 smith"),
        ...callLines("fullempty", "G:EMPTY.DAT U 1 smith"),
      ],
    });
    timings.push(run.seconds);
    check(run.done, "FAT32: the batch file ran to its end", run.console.join("|"));
    const found = cases(run);
    check(found.new?.status === 0, "FAT32 with 1 KiB free: a new record is status 0", JSON.stringify(found.new));
    check(found.empty?.status === 0, "FAT32 with 1 KiB free: an update of an empty file is status 0", JSON.stringify(found.empty));
    check(found.fullnew?.status === 5, "full FAT32: a new record is status 5", JSON.stringify(found.fullnew));
    check(found.fullempty?.status === 5, "full FAT32: an update of an empty file is status 5", JSON.stringify(found.fullempty));
    const roomy = await run.read("F.IMG");
    await run.ci.exit();
    const back = path.join(scratch, "f-after.img");
    fs.writeFileSync(back, roomy);
    const onDisk = (name) => execFileSync("mcopy", ["-n", "-i", back + kFat32Partition, "::" + name, "-"]).toString("latin1");
    check(onDisk("NEW.DAT") === kSmith.slice(0, 50) + "04-07-91" + kSmith.slice(58), "FAT32: the new record", JSON.stringify(onDisk("NEW.DAT")));
    check(onDisk("EMPTY.DAT") === "SMITH" + " ".repeat(25), "FAT32: the updated file", JSON.stringify(onDisk("EMPTY.DAT")));
  }
  console.log(`DOSBox-X starts: ${timings.map((s) => s.toFixed(1)).join(" ")} s`);
}

main()
  .catch((error) => {
    failed++;
    console.log(`FAILED: ${error.stack}`);
  })
  .finally(() => {
    fs.rmSync(scratch, { recursive: true, force: true });
    console.log(`${passed} passed, ${failed} failed`);
    process.exit(failed === 0 ? 0 : 1);
  });
