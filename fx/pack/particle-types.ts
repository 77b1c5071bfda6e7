// A particle system record in working form: Unity's modules with their defaults filled in.
import type { MinMaxCurve, MinMaxGradient } from '../minmax';
import type { Vec3 } from '../math';

export interface FxParticleRecord {
  readonly duration: number;
  readonly looping: boolean;
  readonly prewarm: boolean;
  readonly playOnAwake: boolean;
  readonly startDelay: MinMaxCurve;
  readonly worldSpace: boolean;
  /** 0 hierarchy, 1 local, 2 shape. */
  readonly scalingMode: number;
  readonly randomSeed: number;
  readonly autoRandomSeed: boolean;
  readonly simulationSpeed: number;
  /** Null when the record lacks it: such a system cannot be created. */
  readonly initial: InitialModule | null;
  readonly emission: EmissionModule | null;
  readonly shape: ShapeModule | null;
  readonly velocity: VelocityModule | null;
  readonly limit: LimitModule | null;
  readonly force: ForceModule | null;
  readonly rotation: RotationModule | null;
  readonly rotationBySpeed: RotationBySpeedModule | null;
  readonly size: SizeModule | null;
  readonly color: MinMaxGradient | null;
  readonly sheet: SheetModule | null;
  /** Settings present in the record that are not simulated (reported when a system is made). */
  readonly notes: readonly string[];
}

export interface InitialModule {
  readonly maxParticles: number;
  readonly startLifetime: MinMaxCurve;
  readonly startSpeed: MinMaxCurve;
  readonly startSize: MinMaxCurve;
  readonly startSizeY: MinMaxCurve;
  readonly startSizeZ: MinMaxCurve;
  readonly size3D: boolean;
  readonly startRotationX: MinMaxCurve;
  readonly startRotationY: MinMaxCurve;
  readonly startRotation: MinMaxCurve;
  readonly rotation3D: boolean;
  readonly randomizeRotationDirection: number;
  readonly startColor: MinMaxGradient;
  readonly gravityModifier: MinMaxCurve;
}

export interface Burst {
  readonly time: number;
  readonly count: MinMaxCurve;
  readonly cycleCount: number;
  readonly repeatInterval: number;
  readonly probability: number;
}

export interface EmissionModule {
  readonly rate: MinMaxCurve;
  readonly bursts: readonly Burst[];
}

export interface ShapeModule {
  readonly type: number;
  readonly radius: number;
  readonly radiusThickness: number;
  /** Cone angle in degrees. */
  readonly angle: number;
  readonly length: number;
  /** Arc in degrees, its mode (0 random, 1 loop, 2 ping-pong, 3 burst spread), spread and speed. */
  readonly arc: number;
  readonly arcMode: number;
  readonly arcSpread: number;
  readonly arcSpeed: MinMaxCurve;
  readonly position: Vec3;
  /** Euler degrees. */
  readonly rotation: Vec3;
  readonly scale: Vec3;
  readonly randomDirection: number;
  readonly sphericalDirection: number;
  readonly randomPosition: number;
}

export interface VelocityModule {
  readonly x: MinMaxCurve;
  readonly y: MinMaxCurve;
  readonly z: MinMaxCurve;
  readonly worldSpace: boolean;
  readonly speedModifier: MinMaxCurve;
}

export interface LimitModule {
  readonly magnitude: MinMaxCurve;
  readonly separateAxes: boolean;
  readonly x: MinMaxCurve;
  readonly y: MinMaxCurve;
  readonly z: MinMaxCurve;
  readonly dampen: number;
  readonly drag: MinMaxCurve;
}

export interface ForceModule {
  readonly x: MinMaxCurve;
  readonly y: MinMaxCurve;
  readonly z: MinMaxCurve;
  readonly worldSpace: boolean;
}

export interface RotationModule {
  readonly separateAxes: boolean;
  readonly x: MinMaxCurve;
  readonly y: MinMaxCurve;
  /** The z (2D) rotation speed, radians per second. */
  readonly z: MinMaxCurve;
}

export interface RotationBySpeedModule extends RotationModule {
  readonly low: number;
  readonly high: number;
}

export interface SizeModule {
  readonly separateAxes: boolean;
  readonly x: MinMaxCurve;
  readonly y: MinMaxCurve;
  readonly z: MinMaxCurve;
}

export interface SheetModule {
  readonly tilesX: number;
  readonly tilesY: number;
  readonly singleRow: boolean;
  readonly randomRow: boolean;
  readonly rowIndex: number;
  readonly frameOverTime: MinMaxCurve;
  readonly startFrame: MinMaxCurve;
  readonly cycles: number;
  readonly flipU: number;
  readonly flipV: number;
}

export interface FxParticleRenderer {
  /** 0 billboard, 1 stretched, 2 horizontal billboard, 3 vertical billboard, 4 mesh. */
  readonly renderMode: number;
  /** 0 view, 1 world, 2 local. */
  readonly alignment: number;
  readonly lengthScale: number;
  readonly velocityScale: number;
  readonly flipU: number;
  readonly flipV: number;
  readonly notes: readonly string[];
}
