// Prints the land polygons of the Natural Earth data in world-atlas as plain JSON:
// a list of polygons, each a list of rings of [longitude, latitude] pairs (outer ring first).
// Usage: node land_rings.mjs [50m|110m]
import { readFileSync } from "node:fs";
import { createRequire } from "node:module";
import { feature } from "topojson-client";

const require = createRequire(import.meta.url);
const scale = process.argv[2] === "110m" ? "110m" : "50m";
const topology = JSON.parse(readFileSync(require.resolve(`world-atlas/land-${scale}.json`), "utf8"));
const land = feature(topology, topology.objects.land);

const polygons = [];
for (const f of land.type === "FeatureCollection" ? land.features : [land]) {
  const g = f.geometry;
  const list = g.type === "Polygon" ? [g.coordinates] : g.type === "MultiPolygon" ? g.coordinates : [];
  for (const poly of list) {
    polygons.push(poly.map((ring) => ring.map(([lon, lat]) => [Math.round(lon * 1000) / 1000, Math.round(lat * 1000) / 1000])));
  }
}
process.stdout.write(JSON.stringify(polygons));
