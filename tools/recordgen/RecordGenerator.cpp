/*
 * Builds a network record for another model rate from the given 88.2 kHz record. ReferenceCurrents
 * gives the port currents at the new rate by solving the given network under the change in the
 * stage's port matrix. generateRecord maps the given normalisation stencil and clamp box through
 * that change and takes the initial state from a table. It then fits the 22 network weights by
 * Levenberg-Marquardt to reference currents at stencil points and at predictions the stage visits
 * on sine runs. sine and runStage drive the input stage with any current law.
 */
#include "RecordGenerator.h"

#include "circuit/InputStage.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace {

constexpr double givenRate = 88200.0;

// The difference of this matrix between two rates is what shifts the predictions.
Eigen::Matrix2d portMatrix(double rate) { return InputStageModel(rate).K; }

// Weighted points whose mean and covariance define the normalisation: the 3-point Gauss-Hermite rule in each
// of the given record's normalised coordinates, so that at 88.2 kHz they reproduce its offset and transform.
struct Stencil {
    std::vector<Eigen::Vector2d> points;
    std::vector<double> weights;
};

// Nodes ±√3 and 0 with weights 1/6, 2/3 and 1/6 have mean 0 and variance 2·(1/6)·3 = 1. The nine
// product points therefore have identity covariance in normalised coordinates, and their weights
// sum to 1. Mapped back through the inverse transform, their weighted mean is inputOffset.
Stencil normalisationStencil(const NetworkRecord& given) {
    const double nodes[3] = {-std::sqrt(3.0), 0.0, std::sqrt(3.0)};
    const double weights[3] = {1.0 / 6.0, 2.0 / 3.0, 1.0 / 6.0};
    const Eigen::Matrix2d inverse = given.inputTransform.inverse();
    Stencil s;
    for (int a = 0; a < 3; ++a)
        for (int b = 0; b < 3; ++b) {
            s.points.push_back(given.inputOffset + inverse * Eigen::Vector2d(nodes[a], nodes[b]));
            s.weights.push_back(weights[a] * weights[b]);
        }
    return s;
}

// Whitening by principal components, the smaller eigenvalue first; each row keeps the sign of the given
// record's row so that the coordinates stay comparable.
Eigen::Matrix2d whitening(const Eigen::Matrix2d& covariance, const Eigen::Matrix2d& givenTransform) {
    // Eigen returns eigenvalues in ascending order, so row 0 is the low-variance direction.
    // Dividing by the square root of the eigenvalue gives T·C·Tᵀ = I, which assumes a positive
    // definite covariance.
    Eigen::SelfAdjointEigenSolver<Eigen::Matrix2d> eig(covariance);
    Eigen::Matrix2d T;
    for (int k = 0; k < 2; ++k) {
        Eigen::RowVector2d row = eig.eigenvectors().col(k).transpose() / std::sqrt(eig.eigenvalues()(k));
        if (row.dot(givenTransform.row(k)) < 0)
            row = -row;
        T.row(k) = row;
    }
    return T;
}

// The network in the new coordinates, with its 22 parameters in one vector.
struct Network {
    Eigen::Matrix<double, 4, 2> W;
    Eigen::Vector4d b;
    Eigen::Matrix<double, 2, 4> V;
    Eigen::Vector2d c;

    // 22 = 8 (W) + 4 (b) + 8 (V) + 2 (c). pack stores W column-major at 0–7, b at 8–11, V
    // column-major at 12–19 and c at 20–21. V(q, j) therefore sits at 12 + q + 2j, the column the
    // Jacobian uses.
    static constexpr int size = 22;
    Eigen::Matrix<double, size, 1> pack() const {
        Eigen::Matrix<double, size, 1> t;
        t << Eigen::Map<const Eigen::Matrix<double, 8, 1>>(W.data()), b,
            Eigen::Map<const Eigen::Matrix<double, 8, 1>>(V.data()), c;
        return t;
    }
    void unpack(const Eigen::Matrix<double, size, 1>& t) {
        W = Eigen::Map<const Eigen::Matrix<double, 4, 2>>(t.data());
        b = t.segment<4>(8);
        V = Eigen::Map<const Eigen::Matrix<double, 2, 4>>(t.data() + 12);
        c = t.segment<2>(20);
    }
};

struct FitPoint {
    Eigen::Vector2d n;      // normalised input
    Eigen::Vector2d target; // network output the currents stand for, in [-1, 1]
};

// Residuals and their Jacobian. Where the target sits at the clamp (-1) only an output above -1 is an error.
double residuals(const Network& net, const std::vector<FitPoint>& points, Eigen::VectorXd& r,
                 Eigen::MatrixXd* J) {
    // Each point gives two residual rows, 2k and 2k + 1, one per output.
    const Eigen::Index count = static_cast<Eigen::Index>(points.size());
    r.resize(2 * count);
    if (J)
        J->setZero(2 * count, Network::size);
    for (Eigen::Index k = 0; k < count; ++k) {
        const FitPoint& fp = points[static_cast<std::size_t>(k)];
        const Eigen::Vector4d a = net.W * fp.n + net.b;
        // The softsign's derivative is 1/(1+|a|)², which is d², because the sign of a cancels.
        const Eigen::Vector4d d = (1.0 + a.array().abs()).inverse();
        const Eigen::Vector4d h = a.cwiseProduct(d);
        const Eigen::Vector4d dh = d.cwiseProduct(d);
        const Eigen::Vector2d o = net.c + net.V * h;
        for (int q = 0; q < 2; ++q) {
            const Eigen::Index row = 2 * k + q;
            // A clamped target is a one-sided constraint. With target -1, o = -1.3 gives residual
            // 0 and a zero Jacobian row, while o = -0.8 gives 0.2.
            const bool clamped = fp.target(q) <= -1.0;
            const bool active = !clamped || o(q) > -1.0;
            r(row) = active ? o(q) - fp.target(q) : 0.0;
            if (!J || !active)
                continue;
            for (int j = 0; j < 4; ++j) {
                // Chain rule: ∂o_q/∂a_j = V(q, j)·dh(j), multiplied by the input for W and by 1
                // for b.
                const double g = net.V(q, j) * dh(j);
                (*J)(row, j) = g * fp.n(0);      // W(j, 0)
                (*J)(row, 4 + j) = g * fp.n(1);  // W(j, 1)
                (*J)(row, 8 + j) = g;            // b(j)
                (*J)(row, 12 + q + 2 * j) = h(j); // V(q, j)
            }
            (*J)(row, 20 + q) = 1.0;
        }
    }
    // The sum of squares is returned; r is left holding the residuals themselves.
    return r.squaredNorm();
}

// Levenberg-Marquardt with Marquardt's diagonal scaling; deterministic, no random restarts.
int refine(Network& net, const std::vector<FitPoint>& points) {
    Eigen::VectorXd r;
    Eigen::MatrixXd J;
    double cost = residuals(net, points, r, &J);
    // Damping rises tenfold on each rejected trial, up to 1e12, and falls tenfold after each
    // accepted step, down to 1e-12.
    double lambda = 1e-3;
    int iteration = 0;
    for (; iteration < 400 && cost > 0; ++iteration) {
        const Eigen::Matrix<double, 22, 22> JtJ = J.transpose() * J;
        const Eigen::Matrix<double, 22, 1> g = J.transpose() * r;
        bool improved = false;
        double newCost = cost;
        Network trial = net;
        while (lambda < 1e12) {
            Eigen::Matrix<double, 22, 22> Aug = JtJ;
            for (int k = 0; k < 22; ++k)
                Aug(k, k) += lambda * std::max(JtJ(k, k), 1e-30);
            const Eigen::Matrix<double, 22, 1> step = Aug.ldlt().solve(-g);
            // Each trial steps from the accepted network, not from the last rejected trial.
            trial.unpack(net.pack() + step);
            Eigen::VectorXd rt;
            newCost = residuals(trial, points, rt, nullptr);
            if (newCost < cost) {
                improved = true;
                break;
            }
            lambda *= 10;
        }
        if (!improved)
            break;
        // The loop also ends at 400 passes or when no damping value lowers the cost. The returned
        // counter is not bumped on those breaks.
        const double relative = (cost - newCost) / cost;
        net = trial;
        cost = residuals(net, points, r, &J);
        lambda = std::max(lambda / 10, 1e-12);
        if (relative < 1e-10)
            break;
    }
    return iteration;
}

// Port predictions the pedal's stage visits at `rate` on sines across its level and frequency range, driven
// by the reference currents; at most `perRun` points from each run.
std::vector<Eigen::Vector2d> visitedPredictions(double rate, const ReferenceCurrents& reference) {
    // 12 amplitudes × 5 frequencies make 60 runs, each lasting max(0.03 s, three periods). At 88.2
    // kHz a 0.03 s run has 2646 predictions, giving stride 4 and 662 kept.
    const double amplitudes[] = {0.03, 0.07, 0.15, 0.3, 0.6, 1.2, 1.8, 2.5, 3.2, 4.0, 4.8, 6.0};
    const double frequencies[] = {70.0, 330.0, 1500.0, 4500.0, 9000.0};
    const std::size_t perRun = 600;
    std::vector<Eigen::Vector2d> all;
    for (double f : frequencies)
        for (double a : amplitudes) {
            std::vector<Eigen::Vector2d> p;
            runStage(rate, reference, sine(rate, f, a, std::max(0.03, 3.0 / f)), &p);
            const std::size_t stride = std::max<std::size_t>(1, p.size() / perRun);
            for (std::size_t k = 0; k < p.size(); k += stride)
                all.push_back(p[k]);
        }
    return all;
}

} // namespace

Eigen::Vector2d recordInitialState(double modelRate) {
    struct Row { double rate, x0, x1; };
    // Rates match by exact equality, so only these six values, for example 96000, are accepted.
    // Any other rate throws invalid_argument.
    static const Row rows[] = {
        {88200, 0.012003923098951638, -0.5219419638590281},  {176400, 0.024006810250697484, -1.043764541901242},
        {352800, 0.04800998469129013, -2.0870060459563584},  {96000, 0.013065452356276841, -0.5680940297376041},
        {192000, 0.02612966405980087, -1.1360418476041012},  {384000, 0.05225509252653814, -2.271474370473463},
    };
    for (const Row& r : rows)
        if (r.rate == modelRate)
            return {r.x0, r.x1};
    throw std::invalid_argument("no record is made for this model rate");
}

// dK is zero at 88.2 kHz, so there the reference currents equal the given network's.
ReferenceCurrents::ReferenceCurrents(double modelRate)
    : given(givenRecord()), dK(portMatrix(modelRate) - portMatrix(givenRate)) {}

// Solves i = given.currents(p + dK·i) by fixed-point iteration; p + dK·i is the 88.2 kHz
// prediction that the given network expects for the same currents. The iteration stops on an exact
// repeat; otherwise the 60th iterate is returned.
Eigen::Vector2d ReferenceCurrents::operator()(const Eigen::Vector2d& p) const {
    Eigen::Vector2d i = given.currents(p);
    for (int k = 0; k < 60; ++k) {
        const Eigen::Vector2d next = given.currents(p + dK * i);
        if (next == i)
            break;
        i = next;
    }
    return i;
}

std::vector<double> sine(double rate, double frequency, double amplitude, double seconds) {
    // The length is seconds × rate rounded, and the wave starts at phase zero.
    std::vector<double> s(static_cast<std::size_t>(std::lround(seconds * rate)));
    const double w = 2.0 * M_PI * frequency / rate;
    for (std::size_t n = 0; n < s.size(); ++n)
        s[n] = amplitude * std::sin(w * static_cast<double>(n));
    return s;
}

std::vector<double> runStage(double modelRate, const CurrentLaw& currents, const std::vector<double>& input,
                             std::vector<Eigen::Vector2d>* predictions) {
    // For each sample: the prediction comes from the old state and the input, then the currents,
    // the output and finally the state update. Output and update must both use the pre-update
    // state.
    InputStageModel m(modelRate);
    m.resetToOperatingPoint();
    std::vector<double> out;
    out.reserve(input.size());
    if (predictions)
        predictions->reserve(input.size());
    for (double x : input) {
        m.inputVector(0) = x;
        const Eigen::Vector2d p = m.G * m.stateVector + m.H * m.inputVector;
        const Eigen::Vector2d i = currents(p);
        if (predictions)
            predictions->push_back(p);
        out.push_back((m.D * m.stateVector + m.F * i)(0));
        // eval() evaluates the right side fully before stateVector, which appears on both sides,
        // is overwritten.
        m.stateVector = (m.A * m.stateVector + m.B * m.inputVector + m.C * i).eval();
    }
    return out;
}

GeneratedRecord generateRecord(double modelRate) {
    const NetworkRecord given = givenRecord();
    const ReferenceCurrents reference(modelRate);
    const Eigen::Matrix2d dK = reference.deltaK();
    // This is the inverse of the relation ReferenceCurrents solves: the 88.2 kHz prediction is
    // shifted, with the given network's currents kept.
    auto mapToRate = [&](const Eigen::Vector2d& p88) -> Eigen::Vector2d { return p88 - dK * given.currents(p88); };

    NetworkRecord rec = given;

    // Normalisation from the mapped stencil.
    const Stencil stencil = normalisationStencil(given);
    Eigen::Vector2d mean = Eigen::Vector2d::Zero();
    std::vector<Eigen::Vector2d> mapped;
    for (std::size_t k = 0; k < stencil.points.size(); ++k) {
        mapped.push_back(mapToRate(stencil.points[k]));
        mean += stencil.weights[k] * mapped.back();
    }
    Eigen::Matrix2d covariance = Eigen::Matrix2d::Zero();
    for (std::size_t k = 0; k < mapped.size(); ++k) {
        const Eigen::Vector2d d = mapped[k] - mean;
        covariance += stencil.weights[k] * d * d.transpose();
    }
    rec.inputOffset = mean;
    rec.inputTransform = whitening(covariance, given.inputTransform);
    // normScale is the reciprocal of each transform row's length.
    rec.normScale = rec.inputTransform.rowwise().norm().cwiseInverse();
    rec.inverseTransform = rec.inputTransform.inverse();

    // Clamp range: the bounding box of the given range mapped to this rate.
    rec.pMin = Eigen::Vector2d::Constant(HUGE_VAL);
    rec.pMax = Eigen::Vector2d::Constant(-HUGE_VAL);
    // A 201 × 201 grid covers the given box. Its images form the new box, because the map passes
    // through the nonlinear currents and the corners alone may not bound it.
    const int grid = 200;
    for (int a = 0; a <= grid; ++a)
        for (int b = 0; b <= grid; ++b) {
            const Eigen::Vector2d t(double(a) / grid, double(b) / grid);
            const Eigen::Vector2d p88 = given.pMin + t.cwiseProduct(given.pMax - given.pMin);
            const Eigen::Vector2d p = mapToRate(p88);
            rec.pMin = rec.pMin.cwiseMin(p);
            rec.pMax = rec.pMax.cwiseMax(p);
        }

    // Operating point: currents as given, prediction moved by the port matrix, state from the rate's table.
    rec.initialP = given.initialP - dK * given.initialCurrent;
    rec.initialState = recordInitialState(modelRate);

    // Start from the given weights re-expressed in the new coordinates, then refine all 22 parameters.
    Network net;
    // With M = W_old·T_old, this makes W·n + b equal M·(p − oldOffset) in the new coordinates, so
    // the start reproduces the given network's hidden activations exactly.
    const Eigen::Matrix<double, 4, 2> M = given.hiddenWeights * given.inputTransform;
    net.W = M * rec.inverseTransform;
    net.b = given.hiddenBias + M * (rec.inputOffset - given.inputOffset);
    net.V = given.outputWeights;
    net.c = given.outputBias;

    const Eigen::Vector2d half = (given.currentMax - given.currentMin) * 0.5;
    const Eigen::Vector2d mid = given.currentMin + half;
    std::vector<FitPoint> points;
    auto addPoint = [&](const Eigen::Vector2d& pRaw) {
        const Eigen::Vector2d p = pRaw.cwiseMax(rec.pMin).cwiseMin(rec.pMax);
        const Eigen::Vector2d i = reference(p);
        // The given current range is kept in rec, so (i − mid)/half is the output that
        // rec.currents would turn back into i.
        points.push_back({rec.inputTransform * (p - rec.inputOffset), (i - mid).cwiseQuotient(half)});
    };
    for (const Eigen::Vector2d& p : mapped)
        addPoint(p);
    for (const Eigen::Vector2d& p : visitedPredictions(modelRate, reference))
        addPoint(p);
    // The targets are currents already clamped to the range, so -1 stands for a clamped output.
    for (FitPoint& fp : points)
        for (int q = 0; q < 2; ++q)
            if (fp.target(q) < -1.0 + 1e-12)
                fp.target(q) = -1.0;

    GeneratedRecord result;
    result.iterations = refine(net, points);
    Eigen::VectorXd r;
    // The RMS is taken over every residual row; inactive clamped rows count as zero.
    result.fitRms = std::sqrt(residuals(net, points, r, nullptr) / static_cast<double>(r.size()));
    result.fitPoints = static_cast<int>(points.size());

    rec.hiddenWeights = net.W;
    rec.hiddenBias = net.b;
    rec.outputWeights = net.V;
    rec.outputBias = net.c;
    result.record = rec;
    return result;
}
